// Runs DOSBox-X (the WebAssembly build of the npm package "emulators")
// headless under Node, for dosrig/rig.py.
//
//   node dosboxx.js DIST IN OUT CONF START MARKER SECONDS
//
// DIST is the package's dist/ folder; every file under the folder IN goes
// onto the emulated drive, CONF (a file) is the DOSBox-X configuration,
// whose autoexec makes the file START on the drive just before it runs
// the caller's batch file and the file MARKER just after.  The run ends
// when MARKER appears or after SECONDS; then every file of the drive goes
// into the folder OUT and the last line written says which: "marker"
// (exit status 0) or "timeout" (3).  A runtime that dies before START has
// been seen gives "died at start" and 2.
// One that dies later gives 4, or 5 where this wasm build is seen to die
// now and then with the same input: "died closing files" where its DOS
// closes the files of a program that ends (about once in 80 runs of a
// program that wrote to a file it left open on the mounted folder, never
// when the program closed the file itself), and "died rebooting" in the
// BIOS's boot code, which the same closes reach on a mounted floppy
// image (about once in 30 there).  The caller may start a run again
// after a 2 or a 5, never after a result.
"use strict";

const fs = require("fs");
const path = require("path");

const [dist, inFolder, outFolder, confPath, start, marker, seconds] = process.argv.slice(2);
if (!seconds) {
    console.error("usage: node dosboxx.js DIST IN OUT CONF START MARKER SECONDS");
    process.exit(1);
}

let started = false;

function finish(word, status) {
    console.log(word);
    process.exit(status);
}

// The names of the wasm functions in ERROR's stack, innermost first,
// from the symbol map beside the wasm file.
function wasmFunctions(error) {
    const numbers = [...String(error && error.stack).matchAll(/wasm-function\[(\d+)\]/g)];
    let symbols = {};
    try {
        for (const line of fs.readFileSync(path.join(dist, "wdosbox-x.js.symbols"), "latin1")
            .split("\n")) {
            const colon = line.indexOf(":");
            symbols[line.slice(0, colon)] = line.slice(colon + 1);
        }
    } catch (ignored) {
        symbols = {};
    }
    return numbers.map((found) => symbols[found[1]] || "?");
}

function died(error) {
    const names = wasmFunctions(error);
    console.error(String(error && error.stack || error));
    console.error("in " + names.slice(0, 4).join(" < "));
    if (!started) {
        finish("died at start", 2);
    }
    if (names.length > 1 && names[0].startsWith("DOS_CloseFile(")
        && names[1].startsWith("DOS_Terminate(")) {
        finish("died closing files", 5);
    }
    if (names.length > 0 && names[0].startsWith("BIOS::cb_bios_boot")) {
        finish("died rebooting", 5);
    }
    finish("died", 4);
}
process.on("uncaughtException", died);
process.on("unhandledRejection", died);

// Node's small Buffers are views into one shared pool: each file goes in
// as a copy of its own bytes, or it arrives padded to the pool's size.
function inputFiles(folder, prefix, entries) {
    for (const name of fs.readdirSync(folder).sort()) {
        const full = path.join(folder, name);
        if (fs.statSync(full).isDirectory()) {
            inputFiles(full, prefix + name + "/", entries);
        } else {
            entries.push({ path: prefix + name, contents: new Uint8Array(fs.readFileSync(full)) });
        }
    }
    return entries;
}

// The files of the drive as [path, ...], from fsTree's nodes.  The
// package keeps its own settings in .jsdos, which is none of DOS's.
function treeFiles(node, prefix, found) {
    for (const child of node.nodes || []) {
        if (child.nodes === null) {
            found.push(prefix + child.name);
        } else if (!(prefix === "" && child.name === ".jsdos")) {
            treeFiles(child, prefix + child.name + "/", found);
        }
    }
    return found;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
    require(path.join(dist, "emulators.js"));
    const emulators = global.emulators;
    emulators.pathPrefix = dist.endsWith("/") ? dist : dist + "/";
    const entries = inputFiles(inFolder, "", []);
    entries.push({ dosboxConf: fs.readFileSync(confPath, "latin1"), jsdosConf: { version: "8" } });
    const deadline = Date.now() + Number(seconds) * 1000;
    const ci = await emulators.dosboxXNode(entries);
    let tree = await ci.fsTree();
    let ended = "timeout";
    while (Date.now() < deadline) {
        const names = treeFiles(tree, "", []);
        started = started || names.includes(start);
        if (names.includes(marker)) {
            ended = "marker";
            break;
        }
        await sleep(50);
        tree = await ci.fsTree();
    }
    ci.pause();
    for (const name of treeFiles(await ci.fsTree(), "", [])) {
        const target = path.join(outFolder, ...name.split("/"));
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.writeFileSync(target, await ci.fsReadFile(name));
    }
    await ci.exit();
    finish(ended, ended === "marker" ? 0 : 3);
}

main().catch(died);

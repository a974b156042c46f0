"""The real-DOS tests' set-up check: what they run must be built first.
    built.py HOW [NAME=]FILE...
A FILE given as NAME=FILE is taken from the environment variable NAME
when it is set, as the tests take it.  A missing file gives one line that
says what to build (HOW) and exit code 1."""

import os
import sys


def main(how, *files):
    for item in files:
        name, _, path = item.rpartition("=")
        path = (os.environ.get(name) if name else None) or path
        if not os.path.isfile(path):
            print("%s is missing: build it first (%s)" % (path, how))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

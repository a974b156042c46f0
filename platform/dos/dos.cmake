# DOS build: the core and platform/dos compiled by g++ -m16, linked as one
# program (link-time optimisation) at origin 100h into the flat binary
# ARENA.COM.
enable_language(ASM)

file(GLOB DOS_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/dos/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/*.S)

# -Oz and -malign-data=abi (no 32-byte alignment of arrays) give the
# smallest image; -mrtd has callees pop their stack arguments, which
# -mregparm=3 leaves only to calls of four or more; functions called once
# stay out of line, which keeps their callers' frames small; without the
# RTL forward propagation pass the image is 60 bytes smaller (measured).
set(DOS_CXX_FLAGS
    -DARENA_DOS -m16 -march=i386 -Oz -fomit-frame-pointer -std=c++17 -mregparm=3 -mrtd
    -mpreferred-stack-boundary=2
    -ffreestanding -fno-exceptions -fno-rtti -fno-pic -nostdlib
    -fno-asynchronous-unwind-tables -fno-unwind-tables
    -fno-stack-protector -fno-threadsafe-statics
    -fno-tree-loop-distribute-patterns
    -malign-data=abi -fno-inline-functions-called-once -fno-forward-propagate
    -ffunction-sections -fdata-sections
    -flto
    -Wall -Wextra)

add_library(arena_dos_objects OBJECT ${ARENA_CORE_SOURCES} ${DOS_SOURCES})
target_include_directories(arena_dos_objects PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(arena_dos_objects PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>
    $<$<COMPILE_LANGUAGE:ASM>:-m16>)

set(ARENA_COM ${CMAKE_BINARY_DIR}/ARENA.COM)
set(ARENA_ELF ${CMAKE_BINARY_DIR}/ARENA.ELF)
set(ARENA_MAP ${CMAKE_BINARY_DIR}/ARENA.MAP)
# ld drops unused sections only when it writes ELF, not a binary image:
# link to ELF, then copy the loaded sections out as the flat binary.  The
# compiler driver links, as the optimisation runs again at that step.
add_custom_command(
    OUTPUT ${ARENA_COM}
    COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -static
            -Wl,-T,${CMAKE_SOURCE_DIR}/platform/dos/link.ld -Wl,--gc-sections
            -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,-Map=${ARENA_MAP}
            -o ${ARENA_ELF} $<TARGET_OBJECTS:arena_dos_objects>
    COMMAND objcopy -O binary ${ARENA_ELF} ${ARENA_COM}
    DEPENDS arena_dos_objects $<TARGET_OBJECTS:arena_dos_objects>
            ${CMAKE_SOURCE_DIR}/platform/dos/link.ld
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ARENA.COM")
add_custom_target(arena_com ALL DEPENDS ${ARENA_COM})


# Real-DOS tests: every tests/dos/*_test.py runs ARENA.COM (ARENA_COM) on
# DOSBox and on FreeDOS in QEMU through rig.py, one CTest test per file.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB DOS_TEST_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.py)
foreach(script ${DOS_TEST_SCRIPTS})
    get_filename_component(module ${script} NAME_WE)
    add_test(NAME dos.${module}
             COMMAND ${Python3_EXECUTABLE} -m unittest -v ${module}
             WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(dos.${module} PROPERTIES
        ENVIRONMENT "ARENA_COM=${ARENA_COM};PYTHONDONTWRITEBYTECODE=1"
        TIMEOUT 900)
endforeach()

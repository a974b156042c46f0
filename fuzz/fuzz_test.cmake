# The host tests' short fuzz run: fuzz/run.sh builds the fuzz target with
# clang (a CMake project of its own, in build/fuzz) and fuzzes for 45 s.
add_test(NAME fuzz_short COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run.sh 45)
set_tests_properties(fuzz_short PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)

# Host build: the core against the simulated machine, and the host tests.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sim/*.cpp)

add_library(arena_core STATIC ${CORE_SOURCES} ${SIM_SOURCES})
target_include_directories(arena_core PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(arena_core PUBLIC -Wall -Wextra)
if(ARENA_SANITIZE)
    target_compile_options(arena_core PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    target_link_options(arena_core PUBLIC -fsanitize=address,undefined)
endif()

enable_testing()
find_package(GTest REQUIRED)
file(GLOB HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
add_executable(host_tests ${HOST_TEST_SOURCES})
target_link_libraries(host_tests PRIVATE arena_core GTest::gtest GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)

file(GLOB HOST_TOOL_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*/tool.cmake)
foreach(tool_cmake ${HOST_TOOL_CMAKE})
    include(${tool_cmake})
endforeach()

include(${CMAKE_SOURCE_DIR}/fuzz/fuzz_test.cmake)

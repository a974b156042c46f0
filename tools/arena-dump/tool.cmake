# arena-dump: the chain report of a 1 MiB memory dump, printed by the core
# running on the simulated machine.
file(GLOB ARENA_DUMP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER ARENA_DUMP_SOURCES EXCLUDE REGEX "/main\\.cpp$")

add_library(arena_dump_lib STATIC ${ARENA_DUMP_SOURCES})
target_include_directories(arena_dump_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(arena_dump_lib PUBLIC arena_core)

add_executable(arena-dump ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(arena-dump PRIVATE arena_dump_lib)

target_link_libraries(host_tests PRIVATE arena_dump_lib)

# Host build: the core against the simulated machine, as the library
# arena_core that the host tests and arena-dump link.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sim/*.cpp)

add_library(arena_core STATIC ${ARENA_CORE_SOURCES} ${SIM_SOURCES})
target_include_directories(arena_core PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(arena_core PUBLIC -Wall -Wextra)
if(ARENA_SANITIZE)
    target_compile_options(arena_core PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    target_link_options(arena_core PUBLIC -fsanitize=address,undefined)
endif()

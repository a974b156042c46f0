# The core: every source of the layers above the platform seam.  ARENA.COM,
# the host build and the fuzz target compile this one list.
get_filename_component(ARENA_ROOT ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
file(GLOB ARENA_CORE_SOURCES CONFIGURE_DEPENDS
    ${ARENA_ROOT}/runtime/*.cpp
    ${ARENA_ROOT}/arena/*.cpp
    ${ARENA_ROOT}/environment/*.cpp
    ${ARENA_ROOT}/shell/*.cpp
    ${ARENA_ROOT}/front/*.cpp)

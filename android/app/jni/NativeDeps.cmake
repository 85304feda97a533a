# Included by the top CMakeLists.txt in an NDK build (app/build.gradle points the
# NDK's CMake at the top of the tree): SDL2 and SQLite from their pinned sources and
# the header-only libraries, as the targets the game's layers link. The app layer
# then builds the shared library "main" that SDL's activity loads.
include(${CMAKE_CURRENT_LIST_DIR}/deps.cmake)
if(NOT GR_DEPS_DIR)
  message(FATAL_ERROR "GR_DEPS_DIR is not set (app/build.gradle passes it)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DGR_DEPS_DIR=${GR_DEPS_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/fetch-deps.cmake
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "the pinned native sources could not be fetched")
endif()

# SDL2, shared: SDL's Java side loads libSDL2.so by name.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GR_DEPS_DIR}/sdl2/SDL2-${GR_SDL2_VERSION} ${CMAKE_BINARY_DIR}/sdl2 EXCLUDE_FROM_ALL)
# The game includes <SDL2/SDL.h>: give it SDL's headers under that folder name.
set(sdl_include ${CMAKE_BINARY_DIR}/sdl-include)
file(MAKE_DIRECTORY ${sdl_include})
if(NOT EXISTS ${sdl_include}/SDL2)
  file(CREATE_LINK ${GR_DEPS_DIR}/sdl2/SDL2-${GR_SDL2_VERSION}/include ${sdl_include}/SDL2 SYMBOLIC)
endif()
add_library(gr_sdl2 INTERFACE)
target_include_directories(gr_sdl2 INTERFACE ${sdl_include})
target_link_libraries(gr_sdl2 INTERFACE SDL2::SDL2)
add_library(gr::sdl2 ALIAS gr_sdl2)

# SQLite from its amalgamation.
set(sqlite_dir ${GR_DEPS_DIR}/sqlite/sqlite-amalgamation-${GR_SQLITE_VERSION})
add_library(gr_sqlite3 STATIC ${sqlite_dir}/sqlite3.c)
target_include_directories(gr_sqlite3 PUBLIC ${sqlite_dir})
target_compile_definitions(gr_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
add_library(gr::sqlite3 ALIAS gr_sqlite3)

# Header-only libraries, found by the game's own find_package/find_path calls.
set(GR_STB_INCLUDE ${GR_DEPS_DIR}/stb/stb-${GR_STB_COMMIT} CACHE PATH "" FORCE)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json INTERFACE ${GR_DEPS_DIR}/json/include)
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
endif()
if(NOT TARGET glm::glm)
  add_library(glm INTERFACE)
  target_include_directories(glm INTERFACE ${GR_DEPS_DIR}/glm/glm)
  add_library(glm::glm ALIAS glm)
endif()

# The NDK's GLES 3 headers and library.
set(GR_GL_API gles CACHE STRING "" FORCE)

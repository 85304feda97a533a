# Included by the top CMakeLists.txt when GR_NATIVE_DEPS is on (always in an NDK
# build: app/build.gradle points the NDK's CMake at the top of the tree; on the
# desktop `tools/dev android-deps` uses it with the host clang as a stand-in).
# Builds SDL2, SQLite, mbedTLS, curl and Dear ImGui from the pinned sources, plus
# the header-only libraries, as the targets the game's layers link.
include(${CMAKE_CURRENT_LIST_DIR}/deps.cmake)
if(NOT GR_DEPS_DIR)
  message(FATAL_ERROR "GR_DEPS_DIR is not set (app/build.gradle passes it)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DGR_DEPS_DIR=${GR_DEPS_DIR} -DGR_DEPS_PART=native
    -P ${CMAKE_CURRENT_LIST_DIR}/fetch-deps.cmake
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "the pinned native sources could not be fetched")
endif()

# Everything ends in a shared library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# Other projects' code builds with its own flags and without our warnings; the
# top folder's options come back at the end.
get_directory_property(gr_own_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS -w)

# SDL2, shared: SDL's Java side loads libSDL2.so by name.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GR_DEPS_DIR}/sdl2 ${CMAKE_BINARY_DIR}/deps/sdl2 EXCLUDE_FROM_ALL SYSTEM)
# The game includes <SDL2/SDL.h>: give it SDL's headers under that folder name, the
# build's copy, so SDL_config.h is the one SDL's build writes (SDL2::SDL2 brings its
# folder), not the source's hand-made one.
set(sdl_include ${CMAKE_BINARY_DIR}/sdl-headers)
file(MAKE_DIRECTORY ${sdl_include})
if(NOT EXISTS ${sdl_include}/SDL2)
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/deps/sdl2/include ${sdl_include}/SDL2 SYMBOLIC)
endif()
add_library(gr_sdl2 INTERFACE)
target_include_directories(gr_sdl2 SYSTEM INTERFACE ${sdl_include})
target_link_libraries(gr_sdl2 INTERFACE SDL2::SDL2)
add_library(gr::sdl2 ALIAS gr_sdl2)

# SQLite from the amalgamation made at fetch time.
set(sqlite_dir ${GR_DEPS_DIR}/sqlite-amalgamation)
add_library(gr_sqlite3 STATIC ${sqlite_dir}/sqlite3.c)
target_include_directories(gr_sqlite3 SYSTEM PUBLIC ${sqlite_dir})
target_compile_definitions(gr_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
target_link_libraries(gr_sqlite3 PRIVATE Threads::Threads)
add_library(gr::sqlite3 ALIAS gr_sqlite3)

# mbedTLS, static, the library alone: curl's TLS.
set(ENABLE_PROGRAMS OFF CACHE BOOL "" FORCE)
set(ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(MBEDTLS_FATAL_WARNINGS OFF CACHE BOOL "" FORCE)
set(USE_STATIC_MBEDTLS_LIBRARY ON CACHE BOOL "" FORCE)
set(USE_SHARED_MBEDTLS_LIBRARY OFF CACHE BOOL "" FORCE)
add_subdirectory(${GR_DEPS_DIR}/mbedtls ${CMAKE_BINARY_DIR}/deps/mbedtls EXCLUDE_FROM_ALL SYSTEM)

# curl, static, over mbedTLS: https and http alone, no compression, IDN, proxies'
# extras or other protocols, peer verification on. Android's system CA folder holds
# one PEM file per authority, which mbedTLS reads as a CA path; curl takes it as its
# default, so no CA bundle ships with the app. GR_CURL_CA_PATH names another (the
# desktop stand-in uses Debian's).
set(GR_CURL_CA_PATH /system/etc/security/cacerts CACHE PATH "curl's default CA folder")
set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
option(GR_CURL_TOOL "Build the curl program too (the stand-in checks TLS with it)" OFF)
set(BUILD_CURL_EXE ${GR_CURL_TOOL} CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
set(HTTP_ONLY ON CACHE BOOL "" FORCE)
set(CURL_USE_MBEDTLS ON CACHE BOOL "" FORCE)
set(CURL_USE_OPENSSL OFF CACHE BOOL "" FORCE)
set(CURL_USE_LIBSSH2 OFF CACHE BOOL "" FORCE)
set(CURL_USE_LIBPSL OFF CACHE BOOL "" FORCE)
set(CURL_ZLIB OFF CACHE BOOL "" FORCE)
set(USE_LIBIDN2 OFF CACHE BOOL "" FORCE)
set(USE_NGHTTP2 OFF CACHE BOOL "" FORCE)
set(ENABLE_UNIX_SOCKETS OFF CACHE BOOL "" FORCE)
set(CURL_DISABLE_LDAP ON CACHE BOOL "" FORCE)
set(CURL_DISABLE_LDAPS ON CACHE BOOL "" FORCE)
set(CURL_ENABLE_EXPORT_TARGET OFF CACHE BOOL "" FORCE)
set(ENABLE_MANUAL OFF CACHE BOOL "" FORCE)
set(PICKY_COMPILER OFF CACHE BOOL "" FORCE)
set(CURL_CA_BUNDLE none CACHE STRING "" FORCE)
set(CURL_CA_PATH ${GR_CURL_CA_PATH} CACHE STRING "" FORCE)
# curl looks mbedTLS up as an installed package: point it at the targets above.
set(MBEDTLS_INCLUDE_DIRS ${GR_DEPS_DIR}/mbedtls/include CACHE PATH "" FORCE)
set(MBEDTLS_LIBRARY mbedtls CACHE STRING "" FORCE)
set(MBEDX509_LIBRARY mbedx509 CACHE STRING "" FORCE)
set(MBEDCRYPTO_LIBRARY mbedcrypto CACHE STRING "" FORCE)
add_subdirectory(${GR_DEPS_DIR}/curl ${CMAKE_BINARY_DIR}/deps/curl EXCLUDE_FROM_ALL SYSTEM)
target_include_directories(libcurl SYSTEM INTERFACE ${GR_DEPS_DIR}/curl/include)
# The layers' find_package(CURL) finds the target above.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/curl-config.cmake "")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/curl-config-version.cmake
  "set(PACKAGE_VERSION ${GR_CURL_VERSION})\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

# Dear ImGui's core, for the debug panel (the engine brings its own glue).
set(imgui_dir ${GR_DEPS_DIR}/imgui)
add_library(gr_imgui STATIC ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp
  ${imgui_dir}/imgui_tables.cpp ${imgui_dir}/imgui_widgets.cpp)
target_include_directories(gr_imgui SYSTEM PUBLIC ${imgui_dir})
add_library(gr::imgui ALIAS gr_imgui)

set_directory_properties(PROPERTIES COMPILE_OPTIONS "${gr_own_options}")

# Header-only libraries, found by the game's own find_package/find_path calls.
set(GR_STB_INCLUDE ${GR_DEPS_DIR}/stb CACHE PATH "" FORCE)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${GR_DEPS_DIR}/json/include)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
add_library(glm INTERFACE)
target_include_directories(glm SYSTEM INTERFACE ${GR_DEPS_DIR}/glm)
add_library(glm::glm ALIAS glm)

# The platform's GLES 3 headers and library.
set(GR_GL_API gles CACHE STRING "" FORCE)

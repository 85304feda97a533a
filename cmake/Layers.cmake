# Layers the build enforces. Each layer is one folder of the tree and one target; its
# include root is a directory of the build holding only a link to that folder, so
# `#include "game/..."` resolves only in targets that link the game.
#
#   gr_layer(<name> [STATIC|OBJECT] [SOURCES files...] [PUBLIC targets...] [PRIVATE targets...])
#
# <name> is the folder (relative to the top of the tree) and the target. Without
# SOURCES the layer takes every .cpp and .c under its folder. PUBLIC names the layers
# and libraries its headers use, PRIVATE those only its sources use.

set(GR_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# The include root that shows <folder> and nothing else.
function(gr_include_root folder out)
  string(REPLACE "/" "_" key "${folder}")
  set(root ${GR_INCLUDE_ROOTS}/${key})
  get_filename_component(top "${folder}" NAME)
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(gr_layer name)
  cmake_parse_arguments(L "STATIC;OBJECT" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_SOURCES)
    file(GLOB_RECURSE L_SOURCES CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  endif()
  set(kind STATIC)
  if(L_OBJECT)
    set(kind OBJECT)
  endif()
  add_library(${name} ${kind} ${L_SOURCES})
  gr_include_root(${name} root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  target_compile_options(${name} PRIVATE ${GR_OWN_WARNINGS})
  # Kept for the probes below, which compile as a source of this layer would.
  set_property(GLOBAL PROPERTY GR_LAYER_${name}_LINKS ${L_PUBLIC} ${L_PRIVATE})
endfunction()

# A program or test binary of the project's own code: the include roots of its
# folders (the layers it links bring theirs).
function(gr_own_target target)
  foreach(folder ${ARGN})
    gr_include_root(${folder} root)
    target_include_directories(${target} PRIVATE ${root})
  endforeach()
  target_compile_options(${target} PRIVATE ${GR_OWN_WARNINGS})
endfunction()

# A ctest that compiles, as a source of <layer>, a file including <header>, and
# passes only when the compiler cannot find that header. With ALLOWED it passes
# only when the file compiles (the probe's own control).
function(gr_layer_probe layer header)
  cmake_parse_arguments(P "ALLOWED" "" "" ${ARGN})
  # A probe of a header that is not there would pass for the wrong reason.
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
    message(FATAL_ERROR "layer probe: ${header} does not exist")
  endif()
  string(MAKE_C_IDENTIFIER "${layer}_${header}" id)
  set(src ${CMAKE_BINARY_DIR}/layer-probes/${id}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${header}\"\nint probe_${id}() { return 0; }\n")
  add_library(probe_${id} OBJECT EXCLUDE_FROM_ALL ${src})
  gr_include_root(${layer} root)
  get_property(links GLOBAL PROPERTY GR_LAYER_${layer}_LINKS)
  target_include_directories(probe_${id} PRIVATE ${root})
  target_link_libraries(probe_${id} PRIVATE ${links})
  set(test layers.${layer}.${id})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${id})
  # The probes build in the one build tree: one at a time.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK layer-probes)
  if(NOT P_ALLOWED)
    set_tests_properties(${test} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}: No such file|'${header}' file not found")
  endif()
endfunction()

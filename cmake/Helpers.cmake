# gc_layers(VAR): the source folders of src/layers.txt, lowest layer first.
function(gc_layers var)
  file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt lines REGEX "^[^#]")
  set(${var} ${lines} PARENT_SCOPE)
endfunction()

# gc_include_root(VAR): the include root of the calling folder under src/: a folder in the build
# tree holding one link, named as the folder is under src/ ("net", "platform/lua"), to that folder.
# Headers keep their spelling ("net/NetClient.h"), and a target sees only the folders of the
# libraries it links. Empty for a folder outside src/.
function(gc_include_root var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^\\.\\.")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "/" "_" key ${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${key})
  if(NOT IS_SYMLINK ${root}/${folder})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# gc_library(name SOURCES ... LIBS ...): a static library of the calling folder. It and its users
# see that folder's headers and those of the libraries in LIBS, nothing else.
function(gc_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  gc_include_root(root)
  if(root)
    target_include_directories(${name} PUBLIC ${root})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# gc_test(name SOURCES ... LIBS ... [LABELS ...]): a GoogleTest binary whose cases CTest lists one by one.
# It sees the headers of what it links, and the test tree's helpers ("support/TempDir.h").
function(gc_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gc_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Several labels travel as one escaped list, or all but the first would read as property names.
  string(REPLACE ";" "\\;" labels "${ARG_LABELS}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${labels}" TIMEOUT 300)
  # The thread-sanitizer run builds only the binaries of tests labelled "threads".
  if(NOT TARGET threaded_tests)
    add_custom_target(threaded_tests)
  endif()
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

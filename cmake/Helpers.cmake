# gc_library(name SOURCES ... LIBS ...): one static library per subsystem folder.
function(gc_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# gc_test(name SOURCES ... LIBS ... [LABELS ...]): a GoogleTest binary whose cases CTest lists one by one.
function(gc_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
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

# gc_subdirectories(dir...): adds each listed folder that exists, so that a subsystem lands by adding its folder.
function(gc_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

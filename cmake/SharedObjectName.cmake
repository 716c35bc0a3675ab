# The name the dynamic loader knows a shared library by (its SONAME, "libSDL2-2.0.so.0"), read
# from the library file a find module or pkg-config gave; empty when it has none.
function(gc_shared_object_name var library_file)
  set(name "")
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library_file} OUTPUT_VARIABLE dump ERROR_QUIET)
  if(dump MATCHES "SONAME +([^\n ]+)")
    set(name ${CMAKE_MATCH_1})
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

# The first shared library file among a pkg-config module's link libraries whose file name
# matches `pattern` ("libSDL2(-[0-9.]+)?\\.so"), as its SONAME.
function(gc_pkg_shared_object_name var pattern)
  set(name "")
  foreach(file ${ARGN})
    get_filename_component(base ${file} NAME)
    if(name STREQUAL "" AND base MATCHES "^${pattern}")
      gc_shared_object_name(name ${file})
    endif()
  endforeach()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

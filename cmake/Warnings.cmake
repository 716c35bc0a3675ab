# Every target of the project is built with these warnings. The test command and CI make them
# errors (-DGC_WARNINGS_AS_ERRORS=ON); users' builds are not stopped by a new compiler's warnings,
# such as GCC 12's false -Wrestrict inside libstdc++ at -O3.
option(GC_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
if(GC_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # LuaJIT's and libprotobuf's headers trip these under clang only.
  add_compile_options(-Wno-gnu-zero-variadic-macro-arguments -Wno-c99-extensions)
endif()

# Warnings are errors in every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # LuaJIT's and libprotobuf's headers trip these under clang only.
  add_compile_options(-Wno-gnu-zero-variadic-macro-arguments -Wno-c99-extensions)
endif()

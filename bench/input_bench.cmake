gc_bench(input_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/input_bench.cpp
  LIBS gc_input_bindings gc_input gc_lua)

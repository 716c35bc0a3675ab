gc_bench(pb_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pb_bench.cpp LIBS gc_lua_pb gc_lua_struct)

gc_bench(net_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_bench.cpp
         LIBS gc_bench_host gc_net_bindings gc_lua gc_lua_struct PkgConfig::LUAJIT)

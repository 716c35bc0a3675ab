gc_bench(devloop_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/devloop_bench.cpp LIBS gc_bench_host PkgConfig::LUAJIT)

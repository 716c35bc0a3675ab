gc_bench(host_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_bench.cpp LIBS gc_bench_host PkgConfig::LUAJIT)

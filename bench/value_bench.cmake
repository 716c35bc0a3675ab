gc_bench(value_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/value_bench.cpp LIBS gc_bench_host PkgConfig::LUAJIT)

gc_bench(physics_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp
         LIBS gc_bench_host gc_physics PkgConfig::LUAJIT)

gc_bench(animation_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_bench.cpp LIBS gc_animation gc_bundle gc_engine)

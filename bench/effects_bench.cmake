gc_bench(effects_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/effects_bench.cpp
         LIBS gc_desktop gc_effects gc_world gc_render gc_ui gc_engine)

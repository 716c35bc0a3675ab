gc_bench(world_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp
         LIBS gc_desktop gc_world gc_render gc_ui gc_engine)

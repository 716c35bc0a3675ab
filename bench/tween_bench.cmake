gc_bench(tween_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tween_bench.cpp LIBS gc_tween)

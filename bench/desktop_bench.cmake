gc_bench(desktop_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cpp LIBS gc_desktop gc_ui gc_engine)

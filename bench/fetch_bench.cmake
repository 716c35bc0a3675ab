gc_bench(fetch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fetch_bench.cpp LIBS gc_web gc_engine)

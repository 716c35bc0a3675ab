gc_bench(audio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp LIBS gc_audio gc_bundle gc_engine gc_testmedia)

# The test kit: a fresh state of a game and its first frames per test, in process, beside a bare
# Lua state and one engine frame; and `gameclient test` over fifty tests, as a process.
gc_bench(testkit_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/testkit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/BenchFolder.cpp
         LIBS gc_testkit)
target_include_directories(testkit_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support)
target_compile_definitions(testkit_bench PRIVATE GC_GAMECLIENT_PATH="$<TARGET_FILE:gameclient>")
add_dependencies(testkit_bench gameclient)

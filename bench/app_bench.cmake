# The start-up benchmark runs the real runner on examples/hello, and starts LuaJIT's interpreter
# (the luajit package) as its baseline.
find_program(GC_LUAJIT_EXECUTABLE luajit)
if(NOT GC_LUAJIT_EXECUTABLE)
  set(GC_LUAJIT_EXECUTABLE "")
endif()
gc_bench(app_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp LIBS gc_bench_host gc_bundle gc_ui)
target_compile_definitions(app_bench PRIVATE GC_GAMECLIENT_PATH="$<TARGET_FILE:gameclient>"
                           GC_HELLO_BUILTIN="${PROJECT_SOURCE_DIR}/examples/hello/builtin"
                           GC_LUAJIT_PATH="${GC_LUAJIT_EXECUTABLE}")
add_dependencies(app_bench gameclient)

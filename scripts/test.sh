#!/usr/bin/env bash
# Installs what is missing, checks that no #include goes up the layers (src/layers.txt) and that no
# source line is longer than 120 columns, builds, and runs the whole test suite three ways: an
# AddressSanitizer + UndefinedBehaviorSanitizer build (with the fuzz targets, each run for a bounded
# time), a ThreadSanitizer build of the threaded tests, and the normal build, whose CTest summary
# ends the run. The builds use `jobs` parallel jobs (from the environment; all processors by default).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh || exit 1
jobs=${jobs:-${GC_JOBS:-$(nproc)}}
status=0

# A second run rebuilds only what changed: ccache keeps the objects across build folders and clones.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
fi

echo "== layer check"
scripts/check-layers.sh && echo "no include goes up the layers" || status=1

echo "== layout check"
scripts/check-layout.sh && echo "no source line is longer than 120 columns" || status=1

build() {  # build DIR [--target T] [cmake options...]
  local dir=$1; shift
  local target=()
  if [ "${1:-}" = "--target" ]; then target=(--target "$2"); shift 2; fi
  cmake -S . -B "$dir" -G Ninja -DGC_WARNINGS_AS_ERRORS=ON -DGC_LUA_STACK_CHECKS=ON "${launcher[@]}" "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" "${target[@]}" || return 1
}

echo "== sanitizer build (ASan + UBSan, fuzz targets)"
if build build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DGC_SANITIZE=ON -DGC_FUZZ=ON -DGC_BENCH=OFF; then
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j "$jobs" --output-on-failure) \
    > build-asan/ctest.log 2>&1 || { status=1; cat build-asan/ctest.log; }
  grep -E "tests passed|tests failed" build-asan/ctest.log
else
  status=1
fi

echo "== thread sanitizer build (threaded tests)"
if build build-tsan --target threaded_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGC_TSAN=ON -DGC_BENCH=OFF; then
  (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j "$jobs" -L threads --output-on-failure --no-tests=ignore) \
    > build-tsan/ctest.log 2>&1 || { status=1; cat build-tsan/ctest.log; }
  grep -E "tests passed|tests failed|No tests were found" build-tsan/ctest.log
else
  status=1
fi

echo "== normal build"
if build build -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  (cd build && ctest -j "$jobs" --output-on-failure) || status=1
else
  status=1
fi
exit $status

#!/usr/bin/env bash
# Runs scripts/check-layers.sh on small trees: includes down the layers and beside the file pass;
# an include up the layers, one into an unlisted folder and a file in an unlisted folder fail.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

tree() {  # tree NAME: a fresh tree with layers low, mid/sub, high
  local dir=$work/$1
  mkdir -p "$dir/src/low" "$dir/src/mid/sub" "$dir/src/high"
  printf '# lowest first\nlow\nmid/sub\n\nhigh\n' > "$dir/src/layers.txt"
  printf '#pragma once\n' > "$dir/src/low/Low.h"
  printf '#include "low/Low.h"\n#include "Beside.h"\n#include <vector>\n' > "$dir/src/mid/sub/Mid.cpp"
  printf '#include "mid/sub/Mid.h"\n  #  include "low/Low.h"\n' > "$dir/src/high/High.cpp"
  echo "$dir"
}

expect() {  # expect NAME STATUS TEXT: the check's status, and TEXT in its output
  local dir=$1 status=$2 text=$3 out actual
  out=$("$check" "$dir" 2>&1); actual=$?
  if [ "$actual" != "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $(basename "$dir"): status $actual (wanted $status), output: $out (wanted: $text)"
    failures=$((failures + 1))
  fi
}

expect "$(tree clean)" 0 ""

dir=$(tree up)
printf '#include "high/High.h"\n' >> "$dir/src/mid/sub/Mid.cpp"
expect "$dir" 1 "src/mid/sub/Mid.cpp:4: includes high/High.h, from high, a layer above mid/sub"

dir=$(tree indented)
printf ' # include "mid/sub/Mid.h"\n' >> "$dir/src/low/Low.h"
expect "$dir" 1 "src/low/Low.h:2: includes mid/sub/Mid.h"

dir=$(tree unknown-include)
printf '#include "other/Thing.h"\n' >> "$dir/src/high/High.cpp"
expect "$dir" 1 "includes other/Thing.h, whose folder is not listed"

dir=$(tree unknown-folder)
mkdir -p "$dir/src/mid/extra" && printf '#include "low/Low.h"\n' > "$dir/src/mid/extra/X.cpp"
expect "$dir" 1 "src/mid/extra/X.cpp: its folder is not listed"

exit $((failures > 0))

#!/usr/bin/env bash
# Fails on an #include "..." under src/ that reaches a folder listed after the including file's own
# folder in src/layers.txt (a higher layer), and on a file or an include whose folder the list does
# not name. Usage: scripts/check-layers.sh [ROOT] (the source tree; this one by default).
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src |
awk -v list=src/layers.txt '
  BEGIN {
    while ((getline line < list) > 0) if (line !~ /^#/ && line != "") layer[++count] = line
  }
  # The place in the list of the longest listed folder holding `path`, or 0.
  function rank(path,    i, best, longest) {
    best = 0; longest = 0
    for (i = 1; i <= count; i++) {
      if (index(path, layer[i] "/") == 1 && length(layer[i]) > longest) { best = i; longest = length(layer[i]) }
    }
    return best
  }
  {
    split($0, part, ":")
    file = part[1]; sub(/^src\//, "", file)
    included = $0; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
    own = rank(file)
    if (!own) { print "src/" file ": its folder is not listed in src/layers.txt"; failed = 1; next }
    if (included !~ /\//) next  # beside the including file
    target = rank(included)
    if (!target) { print "src/" file ":" part[2] ": includes " included ", whose folder is not listed in src/layers.txt"; failed = 1 }
    else if (target > own) {
      print "src/" file ":" part[2] ": includes " included ", from " layer[target] ", a layer above " layer[own] " (src/layers.txt)"
      failed = 1
    }
  }
  END { exit failed }'

#!/usr/bin/env bash
# Checks that no line of the C++ sources is longer than the 120 columns .clang-format lays code
# out in (characters, not bytes: a Chinese text counts one column a character). Lists each line
# that is; exit status 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | python3 -c '
import sys
long = 0
for path in sys.stdin.read().split():
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if len(line.rstrip("\n")) > 120:
                print(f"{path}:{number}: {len(line.rstrip())} columns")
                long += 1
sys.exit(1 if long else 0)
'

#!/usr/bin/env bash
# The floor check reads quoted and angle-bracket includes alike: an upward include fails it
# in either form, a library header in angle brackets does not. A unit's header and source
# count together against the line limit.
set -euo pipefail
check="$1/scripts/check-floors"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/kit" "$tree/app"
touch "$tree/app/Top.h"

expect() {
  local want=$1 line=$2
  printf '%s\n' "$line" > "$tree/kit/Low.h"
  local got=0
  "$check" "$tree" > "$tree/out" || got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' exited $got, expected $want"; cat "$tree/out"; exit 1
  fi
}
expect 1 '#include "app/Top.h"'
expect 1 '#include <app/Top.h>'
expect 1 '#  include <app/Top.h>'
expect 0 '#include <QString>'
expect 0 '#include <memory>'

# 300 + 300 lines pass; one more in either file fails.
printf '#include <QString>\n' > "$tree/kit/Low.h"
printf '// line %s\n' $(seq 300) > "$tree/kit/Long.h"
cp "$tree/kit/Long.h" "$tree/kit/Long.cpp"
"$check" "$tree" > "$tree/out" || { echo "FAIL: a unit of 600 lines was refused"; cat "$tree/out"; exit 1; }
echo '// one more' >> "$tree/kit/Long.cpp"
if "$check" "$tree" > "$tree/out"; then
  echo "FAIL: a unit of 601 lines passed"; exit 1
fi
grep -q 'src/kit/Long: 601 lines' "$tree/out" || { echo "FAIL: the long unit was not named"; cat "$tree/out"; exit 1; }
echo "CheckFloorsTest: passed"

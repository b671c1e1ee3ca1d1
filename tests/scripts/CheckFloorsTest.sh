#!/usr/bin/env bash
# The floor check reads quoted and angle-bracket includes alike: an upward include fails it
# in either form, a library header in angle brackets does not.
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
echo "CheckFloorsTest: passed"

#!/usr/bin/env bash
# The installed desktop entry passes the desktop's own validator, names the installed
# program and is recorded with the other installed files.
# Usage: InstalledDesktopEntryTest.sh BUILD-DIRECTORY
set -euo pipefail
build="$1"
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A prefix with a blank and a dollar, which the Exec key has to quote and escape.
prefix="$work/Kivo Ads \$prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
entry="$prefix/share/applications/com.pelorin.desktop.desktop"
[ -f "$entry" ] || fail "no entry at $entry"
desktop-file-validate "$entry" || fail "the validator refused the entry"
grep -Fxq "$entry" "$build/install_manifest.txt" || fail "the entry is not in install_manifest.txt"
grep -Fxq "Exec=\"$work/Kivo Ads \\\\\$prefix/bin/kivo-ads\"" "$entry" || { cat "$entry"; fail "Exec names another program"; }
# Two installs at once, to two prefixes: each entry names its own program.
for round in 1 2 3; do
  one="$work/one-$round" two="$work/two-$round"
  cmake --install "$build" --prefix "$one" >/dev/null & first=$!
  cmake --install "$build" --prefix "$two" >/dev/null || fail "install to $two"
  wait "$first" || fail "install to $one"
  for p in "$one" "$two"; do
    grep -Fxq "Exec=$p/bin/kivo-ads" "$p/share/applications/com.pelorin.desktop.desktop" \
      || { cat "$p/share/applications/com.pelorin.desktop.desktop"; fail "the entry in $p names another program"; }
  done
done
echo "ok"

#!/usr/bin/env bash
# The run script's demo keeps whatever the client writes (settings, web storage, the
# autostart entry, the browser engine's certificate store) in its own folder: the user's
# own home is left exactly as it was.
# Usage: DemoFoldersTest.sh REPOSITORY
set -euo pipefail
repo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home/.config" "$work/user-runtime"
echo "the user's own" > "$home/.config/settings"
listing() { (cd "$home" && find . -printf '%p %m %s %T@\n' | sort); }
before="$(listing)"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Where Qt puts each kind of file (the client asks QStandardPaths alike), and one of each
# written there, as a first launch would.
env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/user-runtime" \
  "$repo/scripts/in-demo-folders" "$work/build/demo" bash -c '
    set -euo pipefail
    for kind in HomeLocation GenericConfigLocation GenericDataLocation GenericCacheLocation RuntimeLocation; do
      path="$(qtpaths6 --writable-path "$kind" 2>/dev/null)"
      echo "$kind $path"
      mkdir -p "$path"
    done > "$KIVO_DEMO_DIR/paths"
    config="$(qtpaths6 --writable-path GenericConfigLocation 2>/dev/null)"
    mkdir -p "$config/autostart"
    echo "[Desktop Entry]" > "$config/autostart/com.pelorin.desktop.desktop"
    echo "{}" > "$config/com.pelorin.desktop.json"
    # The browser engine keeps its certificate store under the home, whatever XDG says.
    mkdir -p "$HOME/.pki/nssdb"
  '

demo="$(cd "$work/build/demo" && pwd -P)"
while read -r kind path; do
  case "$path" in
    "$demo"/*) ;;
    *) fail "$kind is $path, outside the demo folder $demo" ;;
  esac
done < "$demo/paths"
[ "$(wc -l < "$demo/paths")" -eq 5 ] || fail "Qt named no folder for some kinds: $(cat "$demo/paths")"
[ -f "$demo/config/autostart/com.pelorin.desktop.desktop" ] || fail "the autostart entry is not in the demo folder"
[ -d "$demo/home/.pki/nssdb" ] || fail "the certificate store is not in the demo folder"
for folder in "$demo" "$demo/home" "$demo/config" "$demo/data" "$demo/cache" "$demo/runtime"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not 0700"
done
[ "$(listing)" = "$before" ] || fail "the home folder changed: $(diff <(echo "$before") <(listing) || true)"
echo "PASS"

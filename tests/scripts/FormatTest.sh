#!/usr/bin/env bash
# Every C++ file of the project is laid out as .clang-format says.
set -euo pipefail
cd "$1"
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
echo "FormatTest: every file is formatted"

#!/usr/bin/env bash
# Every C++ file of the project is laid out as .clang-format says.
set -euo pipefail
cd "$1"
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
# Literals are written one way.
if grep -rnE 'QStringLiteral\(|QLatin1String\("' --include='*.cpp' --include='*.h' src tests bench; then
    echo "FormatTest: write these literals as u\"…\"_s or \"…\"_L1" >&2
    exit 1
fi
echo "FormatTest: every file is formatted and writes literals one way"

#!/usr/bin/env bash
# Checks that every C++ file of the repository keeps the committed
# .clang-format style; run by test.sh. With --list it names the files it
# checks instead, one a line.
#
# In a git checkout the files are the tracked ones. A copy without git's
# records (a downloaded archive holds only the tracked files) has them all
# but what .gitignore keeps out: the build trees (build/ and build-*/ at its
# top) and an editor's index (.cache/). There every other C++ file is checked.
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."

list_files() {
    if [ -e .git ] && command -v git >/dev/null; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . \( -path ./.git -o -path ./.cache -o -path ./build -o -path './build-*' \) -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | LC_ALL=C sort -z
    fi
}

if [ "${1:-}" = "--list" ]; then
    list_files | tr '\0' '\n'
    exit 0
fi
list_files | xargs -0 -r clang-format --dry-run -Werror

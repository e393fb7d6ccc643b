#!/usr/bin/env bash
# Installs what is missing and builds the program in the repository, then
# starts it in the folder it was called from with the arguments given, so
# that relative names are the caller's and saves land where the caller
# means. Without arguments it opens the example session by its full path
# (examples/example_session.xml, which names its files beside itself), from
# any folder.
set -euo pipefail
# A caller's CDPATH would lead `cd` elsewhere and make it print the folder.
unset CDPATH
repo="$(cd "$(dirname "$0")" && pwd)"
(
    cd "$repo"
    source tools/setup-env.sh

    karv_install_packages
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$(karv_jobs)" --target karvgui
)

program="$repo/build/gui/app/karvgui"
if [ $# -eq 0 ]; then
    exec "$program" -f "$repo/examples/example_session.xml"
fi
exec "$program" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the
# repository root with the arguments given; without arguments it opens the
# example session (examples/example_session.xml), whose paths are relative
# to the repository root.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh

karv_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(karv_jobs)" --target karvgui

if [ $# -eq 0 ]; then
    exec build/gui/app/karvgui -f examples/example_session.xml
fi
exec build/gui/app/karvgui "$@"

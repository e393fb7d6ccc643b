#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the
# arguments given.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh

karv_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(karv_jobs)" --target karvgui

exec build/gui/app/karvgui "$@"

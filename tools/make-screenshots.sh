#!/usr/bin/env bash
# Makes the README's screenshots in docs/screenshots/ and, from the file
# manager's, the help picture resources/help.xpm:
#   main-window.png   the main window on the example data (examples/), with
#                     a generated sample and tree, in the aggregated view
#   file-manager.png  the file manager as "Manage Files" opens it, every
#                     section shown, default values
#   file-manager-marks.txt
#                     where the help picture's rings go: the rectangles of
#                     the controls of each step in file-manager.png
#
# A developer tool, run by hand after a change to the main window or the
# file manager; its outputs are committed. Builds the karv_screenshots
# program in build/ (configuring build/ first when it has not been) and runs
# it on a private X server (xvfb-run, package xvfb). There is no window
# manager there, so the pictures have no title bar or window border. Then
# tools/make-pictures.sh (ImageMagick) draws the help picture from the file
# manager's screenshot and marks, and writes it with the program's other
# pictures to resources/ (KARV_PICTURES_DIR chooses another folder; set it
# empty to skip this step). By hand, the same step is:
#   tools/make-pictures.sh --help-screenshot docs/screenshots/file-manager.png \
#       --help-marks docs/screenshots/file-manager-marks.txt
# Running it again replaces every picture.
#
# Usage: tools/make-screenshots.sh [output folder]   (default: docs/screenshots/)
set -euo pipefail
# A caller's CDPATH would lead `cd` elsewhere and make it print the folder.
unset CDPATH

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="${1:-$root/docs/screenshots}"
build="${KARV_BUILD_DIR:-$root/build}"
pictures="${KARV_PICTURES_DIR-$root/resources}"

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "make-screenshots.sh: xvfb-run is missing (Debian: apt-get install xvfb xauth)." >&2
    exit 1
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARV_GUI=ON
fi
cmake --build "$build" -j4 --target karv_screenshots

mkdir -p "$out"
out="$(cd "$out" && pwd)"
# The run writes its sample and tree into a temporary folder of its own;
# from the build folder, nothing else can land in the source tree.
(
    cd "$build"
    xvfb-run -a -s "-screen 0 1400x1000x24" "$build/tools/screenshots/karv_screenshots" "$out" "$root/examples"
)

if [ -n "$pictures" ]; then
    "$here/make-pictures.sh" --help-screenshot "$out/file-manager.png" \
        --help-marks "$out/file-manager-marks.txt" "$pictures"
fi

#!/usr/bin/env bash
# Makes the program's own pictures in resources/:
#   karvgui.ico  the program icon (16, 32, 48 and 64 pixels in one file)
#   karvgui.png  the same icon at 128 pixels, for the README
#   info.xpm, exclamation.xpm, question.xpm
#                the 32 x 32 pictures of the program's message dialog, as C
#                arrays (info_xpm, exclamation_xpm, question_xpm) to be
#                compiled into the program with #include
#
# A developer tool, run by hand after changing a picture; its outputs are
# committed, so building the program never needs ImageMagick. Needs
# ImageMagick (`magick` or `convert`; set CONVERT to choose one) and the
# DejaVu fonts (Debian: apt-get install imagemagick fonts-dejavu-core).
#
# Usage: tools/make-pictures.sh [output folder]   (default: resources/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../resources}"

# --- what the script needs ---------------------------------------------------

if [ -z "${CONVERT:-}" ]; then
    if command -v magick >/dev/null 2>&1; then
        CONVERT="magick"
    elif command -v convert >/dev/null 2>&1; then
        CONVERT="convert"
    fi
fi
if [ -z "${CONVERT:-}" ] || ! "$CONVERT" -version 2>/dev/null | grep -q ImageMagick; then
    echo "make-pictures.sh: ImageMagick is missing (no working 'magick' or 'convert')." >&2
    echo "  On Debian: apt-get install imagemagick" >&2
    exit 1
fi

find_font() {
    local file="$1" dir
    for dir in /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu; do
        if [ -f "$dir/$file" ]; then
            echo "$dir/$file"
            return 0
        fi
    done
    if command -v fc-list >/dev/null 2>&1; then
        fc-list --format '%{file}\n' | grep -m 1 "/$file\$" && return 0
    fi
    return 1
}
if ! sans_bold="$(find_font DejaVuSans-Bold.ttf)" || ! serif_bold="$(find_font DejaVuSerif-Bold.ttf)"; then
    echo "make-pictures.sh: the DejaVu fonts are missing (DejaVuSans-Bold.ttf, DejaVuSerif-Bold.ttf)." >&2
    echo "  On Debian: apt-get install fonts-dejavu-core" >&2
    exit 1
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# PNG files without time stamps, so that a re-run gives the same bytes.
png_opts=(-strip -define 'png:exclude-chunks=date,time')

# --- the program icon ----------------------------------------------------------
#
# A small heat map of four by four cells in two clear blocks, with the tree
# that joins its rows drawn to its left, in white on dark blue. The layout is
# given on a 64-unit square and worked out in whole pixels for each size, so
# that every size is sharp. Every colour is opaque.

background='#1d3557'
line_colour='#f1faee'
# Colour ramp from low to high, and the cells as steps on it.
ramp=('#2c7bb6' '#abd9e9' '#ffffbf' '#fdae61' '#d7191c')
cells=(4 3 1 0
       3 4 0 1
       1 0 4 3
       0 1 3 4)

# icon SIZE FILE: draws the icon at SIZE pixels (a multiple of 16).
icon() {
    local s="$1" file="$2"
    local gap=$((s / 32))                       # dark line between cells
    local t=$(((s + 16) / 32))                  # width of a tree line
    [ "$t" -ge 1 ] || t=1
    local draw=() i j x0 y0 x1 y1

    # Cells: 12 units square, the grid's corner at (12, 8).
    draw+=(-stroke none)
    for i in 0 1 2 3; do
        for j in 0 1 2 3; do
            x0=$(((12 + 12 * j) * s / 64 + gap))
            y0=$(((8 + 12 * i) * s / 64 + gap))
            x1=$(((24 + 12 * j) * s / 64 - 1))
            y1=$(((20 + 12 * i) * s / 64 - 1))
            draw+=(-fill "${ramp[${cells[$((4 * i + j))]}]}" -draw "rectangle $x0,$y0 $x1,$y1")
        done
    done

    # Tree lines. A line at unit position v starts at pixel
    # (v*s/32 + offset - t + 1) / 2, so that it sits on the middle of a row of
    # cells (offset = gap) or of a unit position (offset = 0).
    across() { echo $((($1 * s / 32 + gap - t + 1) / 2)); } # rows
    along() { echo $((($1 * s / 32 - t + 1) / 2)); }        # columns
    hline() {                                               # x0 x1 y
        local a b c
        a=$(along "$1")
        if [ "$2" -eq 12 ]; then b=$((12 * s / 64 + gap - 1)); else b=$(($(along "$2") + t - 1)); fi
        c=$(across "$3")
        draw+=(-draw "rectangle $a,$c $b,$((c + t - 1))")
    }
    vline() { # x y0 y1
        local a c d
        a=$(along "$1")
        c=$(across "$2")
        d=$(($(across "$3") + t - 1))
        draw+=(-draw "rectangle $a,$c $((a + t - 1)),$d")
    }
    draw+=(-fill "$line_colour")
    # Leaves at the middle of each row of cells: 14, 26, 38 and 50.
    for y0 in 14 26 38 50; do
        hline 8 12 "$y0"
    done
    vline 8 14 26
    vline 8 38 50
    hline 2 8 20
    hline 2 8 44
    vline 2 20 44
    if [ "$s" -ge 64 ]; then
        hline 0 2 32
    fi

    "$CONVERT" -size "${s}x${s}" "xc:$background" +antialias "${draw[@]}" \
        -alpha off -type TrueColor "${png_opts[@]}" "PNG24:$file"
}

for s in 16 32 48 64 128; do
    icon "$s" "$work/icon$s.png"
done
"$CONVERT" "$work/icon16.png" "$work/icon32.png" "$work/icon48.png" "$work/icon64.png" \
    "$out/karvgui.ico"
cp "$work/icon128.png" "$out/karvgui.png"

# --- the message dialog's pictures ---------------------------------------------
#
# Drawn four times larger (128 pixels) and reduced to 32, then made either
# fully opaque or fully transparent, since an XPM pixel is one or the other.

# bubble FILE: the speech bubble, white at the top shading to light blue,
# with a short tail at the bottom left and a blue rim.
bubble() {
    local shape="$work/bubble-shape.png"
    "$CONVERT" -size 128x128 xc:black -fill white -stroke none \
        -draw "ellipse 64,54 60,46 0,360" \
        -draw "polygon 30,80 60,96 20,124" \
        "$shape"
    "$CONVERT" -size 128x128 'gradient:#ffffff-#9fc4ea' "$shape" \
        -alpha off -compose CopyOpacity -composite "$work/bubble-body.png"
    "$CONVERT" -size 128x128 'xc:#3f6fae' \
        \( "$shape" -morphology EdgeIn Disk:3 \) \
        -alpha off -compose CopyOpacity -composite "$work/bubble-rim.png"
    "$CONVERT" "$work/bubble-body.png" "$work/bubble-rim.png" -compose Over -composite "$1"
}

# triangle FILE: the warning triangle, yellow with a dark navy right edge.
triangle() {
    "$CONVERT" -size 128x128 xc:none \
        -fill '#16264a' -stroke '#16264a' -strokewidth 8 \
        -draw "stroke-linejoin round polygon 64,8 122,116 6,116" \
        \( -size 128x128 'gradient:#ffe680-#f2b600' \) \
        \( -size 128x128 xc:black -fill white -stroke white -strokewidth 8 \
           -draw "stroke-linejoin round polygon 60,16 108,108 10,110" \) \
        \( -clone 1 -clone 2 -alpha off -compose CopyOpacity -composite \) \
        -delete 1,2 -compose Over -composite "$1"
}

# glyph BASE FONT SIZE DY TEXT COLOUR XPM NAME: writes the 32 x 32 XPM with
# TEXT centred on BASE (moved down by DY pixels at the large size, up when
# negative) as array NAME.
glyph() {
    local base="$1" font="$2" size="$3" dy="$4" text="$5" colour="$6" xpm="$7" name="$8"
    "$CONVERT" "$base" -font "$font" -pointsize "$size" -fill "$colour" -stroke none \
        -gravity center -annotate "+0+$dy" "$text" \
        -filter Box -resize 32x32 \
        -channel A -threshold 50% +channel -depth 8 \
        "$work/$name.xpm"
    # ImageMagick names the array after the file; give it the name the code
    # includes and make it a const char* array.
    sed -e "s/^static \(const \)\{0,1\}char \*[A-Za-z0-9_]*\[\] *= *{/static const char* ${name}[] = {/" \
        "$work/$name.xpm" >"$xpm"
    if ! grep -q "^static const char\* ${name}\[\] = {" "$xpm"; then
        echo "make-pictures.sh: unexpected XPM header in $xpm" >&2
        exit 1
    fi
    # Colours by number or None only: a colour name (ImageMagick writes one
    # when a colour matches it exactly) might be unknown to a reader.
    if ! awk -F'"' '
        # mawk has no {6}: the six hex digits are written out.
        /^"/ && !seen { seen = 1; split($2, v, " "); colours = v[3]; cpp = v[4]; next }
        /^"/ && colours > 0 {
            colours--
            if (substr($2, cpp + 1) !~ /^[ \t]+c[ \t]+(#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]|None)[ \t]*$/) bad = 1
        }
        END { exit bad || !seen }' "$xpm"; then
        echo "make-pictures.sh: $xpm has a colour by name; change the colours used" >&2
        exit 1
    fi
}

bubble "$work/bubble.png"
triangle "$work/triangle.png"
glyph "$work/bubble.png" "$serif_bold" 76 -8 "i" '#123a78' "$out/info.xpm" info_xpm
glyph "$work/bubble.png" "$sans_bold" 72 -8 "?" '#123a78' "$out/question.xpm" question_xpm
glyph "$work/triangle.png" "$sans_bold" 68 14 "!" '#1b1b2a' "$out/exclamation.xpm" exclamation_xpm

echo "Pictures written to $out"

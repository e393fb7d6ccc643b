#!/usr/bin/env bash
# Makes the program's own pictures in resources/:
#   karvgui.ico  the program icon (16, 32, 48 and 64 pixels in one file)
#   karvgui.png  the same icon at 128 pixels, for the README
#   info.xpm, exclamation.xpm, question.xpm
#                the 32 x 32 pictures of the program's message dialog, as C
#                arrays (info_xpm, exclamation_xpm, question_xpm) to be
#                compiled into the program with #include
#   help.xpm     the 700 x 670 picture of the file manager's help dialog
#                (array help_xpm): a headline, a frame holding a screenshot
#                of the file manager window, and the numbered steps in red
#                beside it
#
# A developer tool, run by hand after changing a picture; its outputs are
# committed, so building the program never needs ImageMagick. Needs
# ImageMagick (`magick` or `convert`; set CONVERT to choose one) and the
# DejaVu fonts (Debian: apt-get install imagemagick fonts-dejavu-core).
#
# Usage: tools/make-pictures.sh [options] [output folder]   (default: resources/)
#   --help-screenshot FILE  a PNG screenshot of the file manager window (all
#                           four sections shown, default values), put into the
#                           help picture's frame; reduced to fit when larger.
#                           Without it the frame is left empty.
#   --help-marks FILE       red rings around the controls of each step, one
#                           control a line: "STEP X Y WIDTH HEIGHT" with STEP
#                           one of 1a 1b 2a 2b 3a 3b 4 and the rectangle in
#                           the screenshot's pixels (# starts a comment). Each
#                           ring carries its step's number in a red badge, and
#                           each step's text moves level with its first ring.
#                           Needs a screenshot. tools/make-screenshots.sh makes
#                           both files (docs/screenshots/file-manager.png and
#                           file-manager-marks.txt) and runs this script.
set -euo pipefail
# A caller's CDPATH would lead `cd` elsewhere and make it print the folder.
unset CDPATH

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage() {
    echo "usage: $0 [--help-screenshot FILE.png] [--help-marks FILE] [output folder]" >&2
    exit 2
}
help_screenshot=""
help_marks=""
out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --help-screenshot)
            [ $# -ge 2 ] || usage
            help_screenshot="$2"
            shift 2
            ;;
        --help-marks)
            [ $# -ge 2 ] || usage
            help_marks="$2"
            shift 2
            ;;
        -*) usage ;;
        *)
            [ -z "$out" ] || usage
            out="$1"
            shift
            ;;
    esac
done
out="${out:-$here/../resources}"
for file in "$help_screenshot" "$help_marks"; do
    if [ -n "$file" ] && [ ! -f "$file" ]; then
        echo "make-pictures.sh: no file $file" >&2
        exit 1
    fi
done
if [ -n "$help_marks" ] && [ -z "$help_screenshot" ]; then
    echo "make-pictures.sh: --help-marks needs --help-screenshot" >&2
    exit 1
fi
# Paths given relative to the caller's folder stay valid after any cd.
[ -z "$help_screenshot" ] || help_screenshot="$(cd "$(dirname "$help_screenshot")" && pwd)/$(basename "$help_screenshot")"
[ -z "$help_marks" ] || help_marks="$(cd "$(dirname "$help_marks")" && pwd)/$(basename "$help_marks")"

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
if ! sans_bold="$(find_font DejaVuSans-Bold.ttf)" || ! serif_bold="$(find_font DejaVuSerif-Bold.ttf)" ||
    ! sans="$(find_font DejaVuSans.ttf)"; then
    echo "make-pictures.sh: the DejaVu fonts are missing (DejaVuSans.ttf, DejaVuSans-Bold.ttf, DejaVuSerif-Bold.ttf)." >&2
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

# xpm_colour_table FILE: prints the colour table of the XPM file FILE, one
# "KEY<tab>COLOUR" line per entry.
xpm_colour_table() {
    awk -F'"' '
        /^"/ && !seen { seen = 1; split($2, v, " "); colours = v[3]; cpp = v[4]; next }
        /^"/ && colours > 0 {
            colours--
            rest = substr($2, cpp + 1)
            sub(/^[ \t]+c[ \t]+/, "", rest)
            sub(/[ \t]+$/, "", rest)
            print substr($2, 1, cpp) "\t" rest
        }' "$1"
}

# name_xpm FILE NAME XPM: copies the XPM file FILE to XPM with its array
# named NAME. ImageMagick names the array after the file; the code includes
# the file and needs a const char* array of the right name. Colours must be
# given by number or as None: ImageMagick writes a colour name when a colour
# matches one exactly, and a reader might not know the name, so any name is
# replaced by its number.
name_xpm() {
    local file="$1" name="$2" xpm="$3" colour map="$work/colour-names"
    sed -e "s/^static \(const \)\{0,1\}char \*[A-Za-z0-9_]*\[\] *= *{/static const char* ${name}[] = {/" \
        "$file" >"$xpm"
    : >"$map"
    while IFS=$'\t' read -r _ colour; do
        case "$colour" in '#'* | None) continue ;; esac
        printf '%s\t%s\n' "$colour" "$("$CONVERT" "xc:$colour" -depth 8 -format '#%[hex:p{0,0}]' info:)" >>"$map"
    done < <(xpm_colour_table "$xpm")
    if [ -s "$map" ]; then
        awk -F'"' -v OFS='"' '
            NR == FNR { split($0, m, "\t"); hex[m[1]] = m[2]; next }
            /^"/ && !seen { seen = 1; split($2, v, " "); colours = v[3]; print; next }
            /^"/ && colours > 0 {
                colours--
                n = split($2, w, /[ \t]+/)
                if (w[n] in hex) $2 = substr($2, 1, length($2) - length(w[n])) hex[w[n]]
            }
            { print }' "$map" "$xpm" >"$xpm.tmp"
        mv "$xpm.tmp" "$xpm"
    fi
    if ! grep -q "^static const char\* ${name}\[\] = {" "$xpm"; then
        echo "make-pictures.sh: unexpected XPM header in $xpm" >&2
        exit 1
    fi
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
    name_xpm "$work/$name.xpm" "$name" "$xpm"
}

bubble "$work/bubble.png"
triangle "$work/triangle.png"
glyph "$work/bubble.png" "$serif_bold" 76 -8 "i" '#123a78' "$out/info.xpm" info_xpm
glyph "$work/bubble.png" "$sans_bold" 72 -8 "?" '#123a78' "$out/question.xpm" question_xpm
glyph "$work/triangle.png" "$sans_bold" 68 14 "!" '#1b1b2a' "$out/exclamation.xpm" exclamation_xpm

# --- the help picture of the file manager -----------------------------------
#
# 700 x 670, every pixel opaque, on the file manager window's light grey: a
# headline at the top, a framed screenshot of the file manager window on the
# left (left empty until one is given), and the numbered steps in red on the
# right, top to bottom in the order of the window's sections. With marks, a
# red ring goes round each marked control, a red badge with the step's
# number sits on the ring's top edge, and each step's text moves level with
# its first ring. Reduced to a small colour table so that the compiled-in
# XPM stays small.

help_width=700
help_height=670
help_background='#f1f0ee'   # the window background of the toolkit's theme
help_red='#c01c28'
help_frame_colour='#77767b'
# The frame for the screenshot (outer corner and largest size, a 2-pixel
# border), with room on its left for the badges of rings at the window's
# left edge; the column of steps starts beside the frame.
frame_x=14
frame_y=50
frame_width=486
frame_height=612
steps_top=56
badge_size=22         # the badges' diameter
ring_pad=2            # space between a control and its ring
ring_radius=7         # the ring's corner radius

help_headline="Hover the mouse over the options to get a description of what they do"
help_steps=(4 1a 1b 2a 2b 3a 3b)
declare -A help_text=(
    [4]='Save or load the whole session here: choose the file with "Change file", then "Write file" saves it and "Read file" loads it.'
    [1a]='Choose the co-ancestry (copy-count) data matrix with "Change data file".'
    [1b]='Once the options are correct, read the data in with "Read data file".'
    [2a]='Either choose an existing MCMC run with "Change file" and read it with "Read Pairwise Coincidence"...'
    [2b]='...or set the MCMC parameters (at least 100,000 iterations) and press "Generate sample".'
    [3a]='Either choose an existing tree file with "Change file" and read it with "Read Tree"...'
    [3b]='...or create a new tree with "Generate tree" (the default options will do) and keep it with "Write Tree".'
)

# badge STEP FILE: the step's number in white on a red disc, transparent
# around the disc.
badge() {
    local d=$badge_size
    "$CONVERT" -size "${d}x${d}" xc:none \
        -fill "$help_red" -stroke none -draw "circle $(((d - 1) / 2)),$(((d - 1) / 2)) $(((d - 1) / 2)),0" \
        -fill white -font "$sans_bold" -pointsize 11 -gravity center -annotate +0+0 "$1" "$2"
}

help_picture() {
    local xpm="$1" draw=() badges=() scale=1 shot_width=0 shot_height=0 inner_width inner_height
    inner_width=$((frame_width - 4))
    inner_height=$((frame_height - 4))

    # The screenshot, reduced to fit inside the frame; the frame then hugs it.
    if [ -n "$help_screenshot" ]; then
        read -r shot_width shot_height < <("$CONVERT" "$help_screenshot" -format '%w %h\n' info:)
        scale=$(awk -v w="$shot_width" -v h="$shot_height" -v iw="$inner_width" -v ih="$inner_height" \
            'BEGIN { s = 1; if (iw / w < s) s = iw / w; if (ih / h < s) s = ih / h; printf "%.6f", s }')
        "$CONVERT" "$help_screenshot" -alpha off -resize "$(awk -v s="$scale" 'BEGIN { printf "%.4f", 100 * s }')%" \
            "$work/help-shot.png"
        read -r inner_width inner_height < <("$CONVERT" "$work/help-shot.png" -format '%w %h\n' info:)
    fi
    draw+=(-fill none -stroke "$help_frame_colour" -strokewidth 2
        -draw "rectangle $((frame_x + 1)),$((frame_y + 1)) $((frame_x + inner_width + 2)),$((frame_y + inner_height + 2))")
    local steps_x=$((frame_x + inner_width + 14))
    local steps_width=$((help_width - 8 - steps_x))

    local step
    for step in "${help_steps[@]}"; do
        badge "$step" "$work/help-badge-$step.png"
    done

    # Rings round the marked controls, in picture pixels, each with its
    # step's badge on its top edge; the first ring of each step is where its
    # text goes.
    declare -A ring_y=()
    if [ -n "$help_marks" ]; then
        local x y w h x0 y0 x1 y1
        while read -r step x y w h; do
            case "$step" in '' | '#'*) continue ;; esac
            if [ -z "${help_text[$step]+set}" ] || [ -z "$h" ]; then
                echo "make-pictures.sh: bad line in $help_marks: $step $x $y $w $h" >&2
                exit 1
            fi
            read -r x0 y0 x1 y1 < <(awk -v s="$scale" -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
                -v ox=$((frame_x + 2)) -v oy=$((frame_y + 2)) -v p="$ring_pad" \
                'BEGIN { printf "%d %d %d %d\n", ox + s * x - p, oy + s * y - p, ox + s * (x + w) - 1 + p, oy + s * (y + h) - 1 + p }')
            draw+=(-stroke "$help_red" -strokewidth 2 -fill none
                -draw "roundrectangle $x0,$y0 $x1,$y1 $ring_radius,$ring_radius")
            badges+=("$work/help-badge-$step.png" -geometry "+$((x0 - badge_size / 2))+$((y0 + 2 - badge_size / 2))" -composite)
            [ -n "${ring_y[$step]+set}" ] || ring_y[$step]=$(((y0 + y1) / 2))
        done <"$help_marks"
    fi

    # Each step as a block: its badge, its text wrapped beside it.
    local heights=() block h total=0
    for step in "${help_steps[@]}"; do
        block="$work/help-step-$step.png"
        "$CONVERT" -background "$help_background" -fill "$help_red" \
            \( "$work/help-badge-$step.png" -gravity northwest -extent $((badge_size + 8))x \) \
            \( -size $((steps_width - badge_size - 8))x -font "$sans" -pointsize 12 "caption:${help_text[$step]}" \) \
            +append -background "$help_background" -alpha remove -alpha off "$block"
        h=$("$CONVERT" "$block" -format '%h' info:)
        heights+=("$h")
        total=$((total + h))
    done
    # Without rings the steps share the column's height evenly. With them a
    # step sits level with its first ring, below the step above it, and the
    # last steps move up as far as needed to end inside the picture.
    local count=${#help_steps[@]} gap i tops=() y=$steps_top limit
    gap=$(((frame_y + frame_height - steps_top - total) / (count - 1)))
    [ "$gap" -ge 8 ] || gap=8
    for ((i = 0; i < count; i++)); do
        step=${help_steps[$i]}
        h=${heights[$i]}
        if [ -n "${ring_y[$step]+set}" ] && [ $((ring_y[$step] - h / 2)) -gt "$y" ]; then
            y=$((ring_y[$step] - h / 2))
        fi
        tops+=("$y")
        if [ -n "$help_marks" ]; then
            y=$((y + h + 8))
        else
            y=$((y + h + gap))
        fi
    done
    limit=$((help_height - 6))
    for ((i = count - 1; i >= 0; i--)); do
        h=${heights[$i]}
        [ $((tops[i] + h)) -le "$limit" ] || tops[i]=$((limit - h))
        limit=$((tops[i] - 8))
    done
    if [ "${tops[0]}" -lt "$steps_top" ]; then
        echo "make-pictures.sh: the steps' texts do not fit beside the screenshot" >&2
        exit 1
    fi
    local composites=()
    for ((i = 0; i < count; i++)); do
        composites+=("$work/help-step-${help_steps[$i]}.png" -geometry "+$steps_x+${tops[$i]}" -composite)
    done

    local shot=()
    [ -z "$help_screenshot" ] || shot=("$work/help-shot.png" -geometry "+$((frame_x + 2))+$((frame_y + 2))" -composite)
    "$CONVERT" -size "${help_width}x${help_height}" "xc:$help_background" \
        \( -size $((help_width - 16))x36 -background "$help_background" -fill "$help_red" \
           -font "$sans_bold" -pointsize 15 -gravity center "caption:$help_headline" \) \
        -gravity northwest -geometry +8+6 -composite \
        "${shot[@]}" "${composites[@]}" "${draw[@]}" "${badges[@]}" \
        -alpha off +dither -colors 64 -depth 8 "$work/help.xpm"
    name_xpm "$work/help.xpm" help_xpm "$xpm"
    if grep -q '[[:space:]]c None' "$xpm"; then
        echo "make-pictures.sh: $xpm has transparent pixels" >&2
        exit 1
    fi
}

help_picture "$out/help.xpm"

echo "Pictures written to $out"

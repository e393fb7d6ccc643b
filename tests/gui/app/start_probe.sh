#!/usr/bin/env bash
# Starts the program on a private X server and records what a user would
# see: its console output, its exit status when it ends by itself, and the
# names of the windows it shows.
#   start_probe.sh <program> <out-dir> [arguments...]
# Writes <out-dir>/stdout, stderr, status ("running" when it was still up
# after showing its main window, else its exit code) and windows (one
# window name per line).
# With START_PROBE_CLOSE=yes in the environment, a program still up is then
# closed as a user closes it: every box it shows with its close button, one
# after the other, then the main window; status is the exit code it ends
# with ("running" when it does not end).
set -u
program=$1
out=$2
shift 2
mkdir -p "$out"
rm -f "$out"/stdout "$out"/stderr "$out"/status "$out"/windows "$out"/display

# -displayfd lets the server choose a free display: no race with other
# servers of a parallel test run. -noreset: the window listing below
# connects and leaves while the program may still be starting (slowly under
# the sanitizers); without it the server resets as that last client leaves
# and drops the program's connection ("Unable to initialize GTK+").
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$out/display" 2>/dev/null &
server=$!
# The server writes its display number once it accepts connections; on a
# loaded machine (or under the sanitizers) that can take seconds. Without
# it the program could not open any display, so the wait ends only when the
# number is there or the server is gone.
while [ ! -s "$out/display" ] && kill -0 "$server" 2>/dev/null; do
    sleep 0.05
done
if [ ! -s "$out/display" ]; then
    echo "start_probe.sh: the X server did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$out/display")"

"$program" "$@" >"$out/stdout" 2>"$out/stderr" &
app=$!
shown=no
for _ in $(seq 200); do
    if ! kill -0 "$app" 2>/dev/null; then
        break
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"Karvex GUI"'; then
        shown=yes
        # Let anything that would pop up at start-up appear.
        sleep 1
        break
    fi
    sleep 0.05
done
xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\([^"]*\)".*/\1/p' >"$out/windows"

# Every named window: its id, a tab, its name.
named_windows() {
    xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\([^"]*\)".*/\1\t\2/p'
}
if [ "${START_PROBE_CLOSE:-}" = yes ] && kill -0 "$app" 2>/dev/null; then
    closer="$(dirname "$0")/close_window.py"
    # The toolkit names its own helper windows after the program; any other
    # named window but the main one is a box. A box closed may let another
    # one come.
    for _ in $(seq 20); do
        box=$(named_windows | awk -F'\t' '$2 != "karvgui" && $2 != "Karvex GUI" { print $1; exit }')
        [ -n "$box" ] || break
        python3 "$closer" "$box"
        sleep 0.5
    done
    main=$(named_windows | awk -F'\t' '$2 == "Karvex GUI" { print $1; exit }')
    [ -z "$main" ] || python3 "$closer" "$main"
    for _ in $(seq 200); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
fi
if kill -0 "$app" 2>/dev/null; then
    echo running >"$out/status"
    kill "$app"
    wait "$app" 2>/dev/null
else
    wait "$app"
    echo $? >"$out/status"
fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
[ "$shown" = yes ] || [ "$(cat "$out/status")" != running ]

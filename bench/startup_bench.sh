#!/bin/sh
# The kvirta executable's start-up, as a user runs it, against the least a process can do:
#   1. the shared objects that each mode loads (LD_DEBUG=libs, an empty program): how many,
#      and which of the window's libraries are among them;
#   2. whole-process times, the medians of RUNS runs, each taken in turn with its baseline,
#      and the ratio kvirta / baseline of each pair (median, minimum and maximum):
#      a. --render of an empty program (the default 800x600 PNG) against a plain Cairo
#         process that fills the same background and writes the PNG (bench/plain_cairo.c);
#      b. W(10k): --render of 10,000 lines "вперед 100 направо 144" after "опустить перо",
#         against the plain Cairo process drawing the same 10,000 segments (width 2,
#         antialiased) and writing the PNG;
#      in a and b kvirta's PNG must be the baseline's byte for byte, or the bench says so;
#      c. --version;
#      d. the window, from its start until it has run the program (empty) and saved a picture
#         of itself (KVIRTA_SCREENSHOT, QT_QPA_PLATFORM=offscreen) and quit. Its wall time
#         holds the half second that the screenshot mode waits before it runs the program;
#         the line below it shows the time without it.
#      With a second build, its kvirta gets the same figures, and then each of c, a, b and d
#      is taken in turn on both executables with the ratio first / second of each pair.
#   3. where valgrind is installed, the instructions that a, b and c execute in user space
#      (callgrind's count of one run, the same on a busy machine as on an idle one), with
#      the ratio to the baseline and, with a second build, to that build.
#
# Processor time is user and system time together. The goals: a at most 1.3, b at most 1.05.
#
# Usage: bench/startup_bench.sh [BUILD] [OTHER_BUILD] [RUNS]   (default build, none, 21)
#   BUILD and OTHER_BUILD are build folders (their bin/kvirta is run) or kvirta executables.
set -eu
bench=$(cd "$(dirname "$0")" && pwd)

executable() {
    if [ -d "$1" ]; then echo "$1/bin/kvirta"; else echo "$1"; fi
}
kvirta=$(executable "${1:-build}")
other=""
[ -n "${2:-}" ] && other=$(executable "$2")
runs=${3:-21}
for k in "$kvirta" $other; do
    [ -x "$k" ] || { echo "no executable at $k" >&2; exit 2; }
done
if ! command -v cc >/dev/null || ! command -v pkg-config >/dev/null; then
    echo "needs cc and pkg-config" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2046
cc -O2 -o "$work/plain_cairo" "$bench/plain_cairo.c" $(pkg-config --cflags --libs cairo) -lm
cc -O2 -o "$work/process_times" "$bench/process_times.c"
: >"$work/empty.logo"
perl -e 'print "опустить перо\n"; print "вперед 100\nнаправо 144\n" x 10000' |
    iconv -f UTF-8 -t CP1251 >"$work/star.logo"
mkdir "$work/home"

# Every run keeps its output in the work folder; the window also keeps its files there.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" XDG_CONFIG_HOME="$work/home/.config"
chmod 700 "$work/home"
# The window saves a picture of itself and quits (the headless modes do not look at it).
window_picture="$work/window.png"
export QT_QPA_PLATFORM=offscreen KVIRTA_SCREENSHOT="$window_picture"

echo "first:  $kvirta"
[ -n "$other" ] && echo "second: $other"

# --- 1. shared objects -------------------------------------------------------------------

# loaded KVIRTA ARGS...: the objects that the run of kvirta with ARGS initialises, one a line.
loaded() {
    k=$1
    shift
    LD_DEBUG=libs timeout 60 "$k" "$@" <"$work/empty.logo" >"$work/out" 2>"$work/libs" ||
        { echo "kvirta $* failed:" >&2; grep -v '^ *[0-9]*:' "$work/libs" >&2; exit 1; }
    sed -n 's/^[[:space:]]*[0-9]*:[[:space:]]*calling init: //p' "$work/libs" | sort -u
}

has() {
    if grep -q -E "$1" "$work/objects"; then echo yes; else echo -; fi
}

printf '\nshared objects initialised (LD_DEBUG=libs), empty program\n'
printf '%-7s %-10s %7s %7s %8s %12s %11s %7s %5s %4s\n' build mode objects Qt6Core \
    Widgets PrintSupport qscintilla2 GL/EGL dbus icu
for k in "$kvirta" $other; do
    if [ "$k" = "$kvirta" ]; then name=first; else name=second; fi
    for mode in --check --commands --trace --render --count --version window; do
        case $mode in
        --render) set -- --render "$work/empty.logo" --output "$work/out.png" ;;
        --version) set -- --version ;;
        window) set -- "$work/empty.logo" ;;
        *) set -- "$mode" "$work/empty.logo" ;;
        esac
        loaded "$k" "$@" >"$work/objects"
        printf '%-7s %-10s %7d %7s %8s %12s %11s %7s %5s %4s\n' "$name" "$mode" \
            "$(wc -l <"$work/objects")" "$(has libQt6Core)" "$(has libQt6Widgets)" \
            "$(has libQt6PrintSupport)" "$(has libqscintilla2)" \
            "$(has 'libGL|libOpenGL|libEGL|libGLX')" "$(has libdbus)" "$(has libicu)"
    done
done

# --- 2. times ----------------------------------------------------------------------------

# measure LABEL CMD ... [--vs CMD ...]: times the command, or the two in turn, with
# process_times and prints a row of the figures under LABEL.
measure() {
    label=$1
    shift
    : >"$work/log"
    "$work/process_times" "$runs" "$work/log" "$@" <"$work/empty.logo" >"$work/times" \
        2>"$work/err" || { cat "$work/err" >&2; tail -n 20 "$work/log" >&2; exit 1; }
    # shellcheck disable=SC2046
    set -- $(cat "$work/times")
    if [ $# -eq 2 ]; then
        printf '%-26s %8.1f %8.1f\n' "$label" "$1" "$2"
    else
        printf '%-26s %8.1f %8.1f %8.1f %8.1f %7.3f (%.3f-%.3f) %7.3f (%.3f-%.3f)\n' \
            "$label" "$@"
    fi
}

header() {
    printf '\n%s\n' "$1"
    printf '%-26s %8s %8s %8s %8s %21s %21s\n' "" "$2" "" "$3" "" \
        "ratio wall (min-max)" "ratio cpu (min-max)"
    printf '%-26s %8s %8s %8s %8s\n' "" wall cpu wall cpu
}

# The window's row: the picture must be there, and the pause comes off the wall time.
window_row() {
    rm -f "$window_picture"
    measure "d. window to its picture" "$@"
    [ -s "$window_picture" ] || { echo "the window saved no picture" >&2; exit 1; }
    awk '{ printf "%-26s %8.1f   (wall time less the 500 ms pause)\n", "", $1 - 500 }' \
        "$work/times"
}

# The comparison with the baseline is fair only while both make the same picture.
same_picture() {
    cmp -s "$work/a.png" "$work/b.png" ||
        echo "   (kvirta's picture is not the baseline's: the ratio above compares different work)"
}

figures() { # NAME KVIRTA
    header "$1: $2, medians of $runs runs in milliseconds" kvirta baseline
    measure "a. --render empty" "$2" --render "$work/empty.logo" --output "$work/a.png" \
        --vs "$work/plain_cairo" "$work/b.png"
    same_picture
    measure "b. W(10k) --render" "$2" --render "$work/star.logo" --output "$work/a.png" \
        --vs "$work/plain_cairo" "$work/b.png" 10000
    same_picture
    measure "c. --version" "$2" --version
    window_row "$2" "$work/empty.logo"
}

figures first "$kvirta"
if [ -n "$other" ]; then
    figures second "$other"
    header "first / second, medians of $runs runs in turn in milliseconds" first second
    measure "c. --version" "$kvirta" --version --vs "$other" --version
    measure "a. --render empty" "$kvirta" --render "$work/empty.logo" --output "$work/a.png" \
        --vs "$other" --render "$work/empty.logo" --output "$work/b.png"
    measure "b. W(10k) --render" "$kvirta" --render "$work/star.logo" --output "$work/a.png" \
        --vs "$other" --render "$work/star.logo" --output "$work/b.png"
    window_row "$kvirta" "$work/empty.logo" --vs "$other" "$work/empty.logo"
fi

# --- 3. instructions ---------------------------------------------------------------------

# instructions CMD ...: the instructions one run of CMD executes in user space.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --log-file="$work/valgrind.log" "$@" <"$work/empty.logo" >"$work/log" 2>&1 ||
        { echo "valgrind $* failed:" >&2; cat "$work/valgrind.log" "$work/log" >&2; exit 1; }
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/valgrind.log"
}

if command -v valgrind >/dev/null; then
    printf '\nuser-space instructions of one run, millions (callgrind)\n'
    printf '%-26s %10s %10s %10s' "" first baseline ratio
    [ -n "$other" ] && printf ' %10s %14s' second first/second
    printf '\n'
    # counts LABEL BASELINE_ARGS|- KVIRTA_ARGS...: one row.
    counts() {
        label=$1
        baseline=$2
        shift 2
        first=$(instructions "$kvirta" "$@")
        printf '%-26s %10.1f' "$label" "$(echo "$first" | awk '{ print $1 / 1e6 }')"
        if [ "$baseline" = - ]; then
            printf ' %10s %10s' - -
        else
            # shellcheck disable=SC2086
            base=$(instructions "$work/plain_cairo" "$work/b.png" $baseline)
            printf ' %10.1f %10.3f' "$(echo "$base" | awk '{ print $1 / 1e6 }')" \
                "$(echo "$first $base" | awk '{ print $1 / $2 }')"
        fi
        if [ -n "$other" ]; then
            second=$(instructions "$other" "$@")
            printf ' %10.1f %14.3f' "$(echo "$second" | awk '{ print $1 / 1e6 }')" \
                "$(echo "$first $second" | awk '{ print $1 / $2 }')"
        fi
        printf '\n'
    }
    counts "a. --render empty" "" --render "$work/empty.logo" --output "$work/a.png"
    counts "b. W(10k) --render" 10000 --render "$work/star.logo" --output "$work/a.png"
    counts "c. --version" - --version
fi

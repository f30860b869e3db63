#!/bin/sh
# kvirta --compare against kvirta --render of the same programs in the same script: processor
# and wall seconds and peak memory of the whole process, for drawings of about 10,000 and
# 100,000 segments. --compare runs both programs (keeping their lines, drawing no picture) and
# compares them; "vs 2 renders" is its processor time less that of rendering each program.
#
# Usage: bench/compare_bench.sh [KVIRTA]   (default build/bin/kvirta)
set -eu
kvirta=${1:-build/bin/kvirta}
[ -x "$kvirta" ] || { echo "no executable at $kvirta" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program() { # NAME PROGRAM (UTF-8)
    printf '%s\n' "$2" | iconv -f UTF-8 -t CP1251 >"$work/$1.logo"
}
# A rosette of RINGS rings of 100 moves: lines in 180 directions, many on the same lines.
rosette() { # RINGS [MORE]
    printf 'опустить перо\nцикл %s\nцикл 100\nвперед 3\nнаправо 7\nконец цикла\nнаправо 1\nвперед 1\nконец цикла\n%s' "$1" "${2:-}"
}
# The same drawing in other moves: each side of 3 in three moves of 1.
rosette_split() { # RINGS
    printf 'опустить перо\nцикл %s\nцикл 100\nцикл 3\nвперед 1\nконец цикла\nнаправо 7\nконец цикла\nнаправо 1\nвперед 1\nконец цикла\n' "$1"
}
for rings in 100 1000; do
    program "r$rings" "$(rosette "$rings")"
    program "r${rings}split" "$(rosette_split "$rings")"
    program "r${rings}more" "$(rosette "$rings" 'налево 45
вперед 500')"
    program "r${rings}moved" "поднять перо
вперед 40
$(rosette "$rings")"
done

# measure ARGS...: "cpu wall peak-MB exit" of one run.
measure() {
    code=0
    /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$kvirta" "$@" >"$work/out" 2>"$work/err" ||
        code=$?
    tail -n 1 "$work/time" |
        awk -v code="$code" '{ printf "%.2f %.2f %.0f %s\n", $1 + $2, $3, $4 / 1024, code }'
}

printf '%-9s %-26s %28s %12s  %s\n' segments run "cpu s, wall s, peak MB, exit" "vs 2 renders" \
    verdict
for rings in 100 1000; do
    segments=$((rings * 101))
    base=$(measure --render "$work/r$rings.logo" --output "$work/r.png")
    printf '%-9s %-26s %28s\n' "$segments" "--render" "$base"
    basecpu=${base%% *}
    for pupil in "r$rings" "r${rings}split" "r${rings}more" "r${rings}moved"; do
        line=$(measure --compare "$work/$pupil.logo" "$work/r$rings.logo")
        cpu=${line%% *}
        printf '%-9s %-26s %28s %12s  %s\n' "" "--compare $pupil" "$line" \
            "$(awk -v c="$cpu" -v b="$basecpu" 'BEGIN { printf "%+.2f s", c - 2 * b }')" \
            "$(cut -c1-60 "$work/out")"
    done
done
echo "exit 0: the drawings match; 5: they differ"

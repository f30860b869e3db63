#!/bin/sh
# --count on the figures exam practice meets and the ones that used to run away: processor
# seconds (user and system), wall seconds and peak memory of the whole process, each figure
# against an empty program's run in the same script, and against a second build when one is
# given (for example the build before a change).
#
# Usage: bench/count_bench.sh [KVIRTA] [OTHER_KVIRTA]   (default build/bin/kvirta)
set -eu
kvirta=${1:-build/bin/kvirta}
other=${2:-}
[ -x "$kvirta" ] || { echo "no executable at $kvirta" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

figure() { # NAME PROGRAM (UTF-8)
    printf '%s\n' "$2" | iconv -f UTF-8 -t CP1251 >"$work/$1.logo"
}
figure empty 'Поднять хвост'
figure task 'Повтори 7 [Вперёд 10 Направо 120] Поднять хвост Вперёд 10 Направо 180 Опустить хвост Повтори 5 [Вперёд 21 Направо 90] Поднять хвост Вперёд 3 Опустить хвост Повтори 12 [Вперёд 8 Направо 150 Вперёд 8 Налево 120]'
figure star200 'Повтори 200 [Вперёд 100 Направо 163]'
figure star400 'Повтори 400 [Вперёд 100 Направо 163]'
figure comb 'Повтори 100 [Направо 90 Вперёд 1000000 Назад 1000000 Налево 90 Вперёд 1]'
figure combdec 'Повтори 2000 [Направо 90 Вперёд 1000 Назад 1000 Налево 90 Вперёд 0,37]'
figure serpentine 'Повтори 4999 [Направо 90 Вперёд 1000000 Налево 90 Вперёд 1 Налево 90 Вперёд 1000000 Направо 90 Вперёд 1]'
figure rectangles 'Повтори 5000 [Повтори 2 [Вперёд 100 Направо 90 Вперёд 1 Направо 90] Поднять хвост Направо 90 Вперёд 2 Налево 90 Опустить хвост]'
figure star10000 'Повтори 10000 [Вперёд 100 Направо 163]'
figure square1e6 'Повтори 4 [Вперёд 1000000 Направо 90]'

# run KVIRTA NAME: "cpu wall peak-MB exit" of one --count, stopped after 120 seconds.
run() {
    code=0
    /usr/bin/time -f "%U %S %e %M" -o "$work/time" timeout 120 "$1" --count --exam --json \
        "$work/$2.logo" >/dev/null 2>"$work/err" || code=$?
    tail -n 1 "$work/time" |
        awk -v code="$code" '{ printf "%.2f %.2f %.0f %s\n", $1 + $2, $3, $4 / 1024, code }'
}

printf '%-12s %28s' figure "cpu s, wall s, peak MB, exit"
[ -n "$other" ] && printf ' %32s' "the other build"
printf '\n'
for name in empty task star200 star400 comb combdec serpentine rectangles star10000 square1e6; do
    printf '%-12s %28s' "$name" "$(run "$kvirta" "$name")"
    [ -n "$other" ] && printf ' %32s' "$(run "$other" "$name")"
    printf '\n'
done
echo "exit 3: the count refused with a message; 124: stopped after 120 s"

#!/bin/sh
# The command line on large programs, as a user runs it:
#   1. --render of N subroutines each called once, for N and 10 N: processor seconds (user
#      and system) and the growth (10 is linear);
#   2. peak memory of --check and --render of a program of about 50 MB (Windows-1251, pen
#      up, moves, turns and calls of a subroutine), against the same runs of an empty
#      program, with the bytes per command that the difference makes and the processor seconds;
#   3. --render of a picture of N segments (a zigzag of 2 segments a pass) as PNG, SVG and PDF:
#      seconds, peak memory and the file's size; an SVG or PDF over its limit is refused.
#
# Usage: bench/cli_bench.sh [KVIRTA] [MEGABYTES]   (default build/bin/kvirta, 50)
set -eu
kvirta=${1:-build/bin/kvirta}
megabytes=${2:-50}
[ -x "$kvirta" ] || { echo "no executable at $kvirta" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (GNU time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run FORMAT MODE FILE: runs kvirta under GNU time and prints what FORMAT asks for.
run() {
    format=$1
    shift
    if [ "$1" = --render ]; then set -- "$@" --output "$work/out.png"; fi
    /usr/bin/time -f "$format" -o "$work/time" "$kvirta" "$@" >/dev/null 2>"$work/err" ||
        { echo "kvirta $* failed:" >&2; cat "$work/err" >&2; exit 1; }
    cat "$work/time"
}

echo "$kvirta"
printf '\n%-40s %8s %10s\n' "--render, N subroutines each called once" N seconds
for n in 4000 40000; do
    perl -e '
        my $n = $ARGV[0];
        print "подпрограмма п$_\n  вперед 1\nконец пп\n" for 1 .. $n;
        print "вызвать п$_\n" for 1 .. $n;
    ' "$n" | iconv -f UTF-8 -t CP1251 >"$work/subs$n.logo"
    seconds=$(run "%U %S" --render "$work/subs$n.logo" | awk '{ print $1 + $2 }')
    printf '%-40s %8d %10.2f\n' "" "$n" "$seconds"
    eval "subs$n=$seconds"
done
awk -v a="$subs4000" -v b="$subs40000" \
    'BEGIN { if (a > 0) printf "%-40s %8s %10.1f\n", "growth for 10x", "", b / a }'

# Five commands in 52 bytes a pass, after one subroutine of three.
perl -e '
    my $block = "вперед 10\nнаправо 90\nназад 10\nналево 90\nвызвать шаг\n";
    my $passes = int($ARGV[0] * 1024 * 1024 / 52);
    print "подпрограмма шаг\n  вперед 1\nконец пп\n";
    print $block x $passes;
    print STDERR 3 + 5 * $passes, "\n";
' "$megabytes" 2>"$work/count" | iconv -f UTF-8 -t CP1251 >"$work/big.logo"
: >"$work/empty.logo"
commands=$(cat "$work/count")
bytes=$(wc -c <"$work/big.logo")

printf '\npeak memory: %d bytes, %d commands\n' "$bytes" "$commands"
printf '%-10s %12s %12s %14s %10s\n' mode "peak MB" "empty MB" "bytes/command" seconds
for mode in --check --render; do
    big=$(run "%M %U %S" "$mode" "$work/big.logo")
    empty=$(run %M "$mode" "$work/empty.logo")
    echo "$big" | awk -v m="$mode" -v e="$empty" -v c="$commands" \
        '{ printf "%-10s %12.1f %12.1f %14.1f %10.2f\n", m, $1 / 1024, e / 1024, ($1 - e) * 1024 / c, $2 + $3 }'
done

printf '\n%-28s %10s %10s %10s %14s\n' "vector export" segments seconds "peak MB" "file bytes"
for passes in 200000 500000 2000000; do
    printf 'опустить перо\nцикл %d вперед 3 направо 1 вперед 1 налево 2 конец цикла\n' "$passes" |
        iconv -f UTF-8 -t CP1251 >"$work/zigzag.logo"
    for format in png svg pdf; do
        rm -f "$work/zigzag.$format"
        if /usr/bin/time -f "%e %M" -o "$work/time" "$kvirta" --render "$work/zigzag.logo" \
            --output "$work/zigzag.$format" >/dev/null 2>"$work/err"; then
            size=$(wc -c <"$work/zigzag.$format")
        else
            size="refused"
        fi
        awk -v f="$format" -v n=$((2 * passes)) -v s="$size" \
            '{ printf "%-28s %10d %10.2f %10.1f %14s\n", f, n, $1, $2 / 1024, s }' "$work/time"
    done
done

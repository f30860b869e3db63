#!/bin/sh
# The class's folder as one page, as a teacher runs it: N small programs in a folder (polygons
# drawn twice, with and without a subroutine; one in seven the reference's square drawn in
# halves, one in ten with a mistake) and a reference;
# kvirta --gallery with one job and with two: wall-clock seconds, programs a second, the
# throughput of two jobs against one (the ratio), and the size of the page.
#
# Usage: [RUNS=3] bench/gallery_bench.sh [KVIRTA] [N]   (default build/bin/kvirta, 1000)
set -eu
kvirta=${1:-build/bin/kvirta}
count=${2:-1000}
[ -x "$kvirta" ] || { echo "no executable at $kvirta" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/class"
perl -e '
    my ($dir, $n) = @ARGV;
    for my $i (1 .. $n) {
        my $sides = 3 + $i % 6;
        my $side = 40 + $i % 50;
        my $turn = int(360 / $sides);
        open my $f, ">", sprintf("%s/pupil%04d.logo", $dir, $i) or die;
        if ($i % 3 == 0 && $i % 10 != 0) {
            print $f "подпрограмма шаг\n  вперед $side\n  направо $turn\nконец пп\n";
        }
        print $f "{ работа $i }\nопустить перо\n";
        if ($i % 7 == 0) {
            print $f "цикл 4\n  вперед 30\n  вперед 30\n  направо 90\nконец цикла\n";
        } elsif ($i % 10 == 0) {
            print $f "цикл $sides\n  вперод $side\n  направо $turn\nконец цикла\n";
        } elsif ($i % 3 == 0) {
            print $f "цикл $sides\n  вызвать шаг\nконец цикла\n";
        } else {
            print $f "цикл 2\n  цикл $sides\n    вперед $side\n    направо $turn\n",
                     "  конец цикла\n  направо 15\nконец цикла\n";
        }
        close $f;
    }
' "$work/class" "$count"
printf 'опустить перо\nцикл 4\n  вперед 60\n  направо 90\nконец цикла\n' >"$work/reference.logo"

# gallery JOBS: the seconds of one run.
gallery() {
    start=$(date +%s.%N)
    "$kvirta" --gallery "$work/class" --reference "$work/reference.logo" --jobs "$1" \
        --output "$work/page$1.html" 2>"$work/err$1" ||
        { echo "kvirta --gallery failed:" >&2; cat "$work/err$1" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

# Each figure is the least of RUNS runs, one job and two taking turns, so that other work on
# the machine moves it as little as it can.
runs=${RUNS:-3}
echo "$kvirta: $count programs, $(nproc) processors here, least of $runs runs"
one=999999
two=999999
i=0
while [ "$i" -lt "$runs" ]; do
    a=$(gallery 1)
    b=$(gallery 2)
    one=$(awk -v x="$one" -v y="$a" 'BEGIN { print (y < x) ? y : x }')
    two=$(awk -v x="$two" -v y="$b" 'BEGIN { print (y < x) ? y : x }')
    echo "  run $((i + 1)): 1 job $a s, 2 jobs $b s"
    i=$((i + 1))
done
printf '%-8s %10s %14s\n' jobs seconds programs/s
printf '%-8s %10s %14.0f\n' 1 "$one" "$(awk -v s="$one" -v n="$count" 'BEGIN { print n / s }')"
printf '%-8s %10s %14.0f\n' 2 "$two" "$(awk -v s="$two" -v n="$count" 'BEGIN { print n / s }')"
awk -v a="$one" -v b="$two" 'BEGIN { printf "throughput of 2 jobs against 1: %.2fx (goal 1.7x)\n", a / b }'
awk -v s="$two" 'BEGIN { printf "with 2 jobs: %s s for the folder (goal 10 s)\n", s }'
all=$(gallery "$(nproc)")
printf 'with all %d processors: %s s\n' "$(nproc)" "$all"
size=$(wc -c <"$work/page2.html")
awk -v b="$size" 'BEGIN { printf "page: %d bytes, %.1f MB (goal under 30 MB)\n", b, b / 1048576 }'
grep -o '<td class="n" data-status="[a-z]*">[0-9]*' "$work/page2.html" |
    sed 's/.*data-status="\([a-z]*\)">\([0-9]*\)/  \1 \2/' | tr '\n' ' '
echo

#!/bin/sh
# Draws the pictures of the help pages with the program itself (kvirta --render).
#
#   tools/make-help-pictures.sh [KVIRTA]
#
# KVIRTA is the executable to use (default: build/bin/kvirta). In data/Help/*.html:
#   <!-- picture: NAME WxH -->  the next <pre class="code"> block is a program; it is drawn on
#                               an 800x600 field with the turtle shown, and the picture is cut
#                               to the drawing with a margin, but not smaller than WxH, into
#                               images/NAME.png;
#   <!-- example: NAME -->      data/examples/NAME.logo is drawn at half size, the whole field,
#                               into images/example-NAME.png;
#   <!-- comparison: NAME WxH --> the next two <pre class="code"> blocks are the reference and
#                               a pupil's program; their comparison (kvirta --compare
#                               --output) is cut like a picture into images/NAME.png.
# A program whose NAME begins with "exam-" is in exam notation (--exam); a picture of one is
# drawn 12 times larger with a thinner pen, since exam tasks count in steps of one grid cell.
# Included files are looked for in data/Include, as for an untitled program. Every picture
# is made anew; a picture that no page asks for any more is removed. Needs ImageMagick.
set -eu
cd "$(dirname "$0")/.."
kvirta=${1:-build/bin/kvirta}
help=data/Help
background='#A6CAF0'
margin=16
if ! command -v convert > /dev/null || ! command -v identify > /dev/null; then
  echo "make-help-pictures: ImageMagick (convert, identify) is needed" >&2
  exit 2
fi
if [ ! -x "$kvirta" ]; then
  echo "make-help-pictures: no executable at $kvirta (build first, or name it)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/images"

# Take the programs and the list of pictures out of the pages.
for page in "$help"/*.html; do
  awk -v dir="$work" -v page="$page" '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    /<!-- picture: / {
      name = $3; size = $4; wanted = 1; next
    }
    /<!-- example: / {
      print "example " $3 " 400x300 " page >> (dir "/list"); next
    }
    /<!-- comparison: / {
      name = $3; size = $4; pair = 2; next
    }
    pair && /<pre class="code">/ {
      sub(/.*<pre class="code">/, ""); inside = 1
      file = dir "/" name (pair == 2 ? ".reference" : ".pupil") ".txt"; printf "" > file
      if (--pair == 0) print "comparison " name " " size " " page >> (dir "/list")
    }
    wanted && /<pre class="code">/ {
      sub(/.*<pre class="code">/, ""); inside = 1; wanted = 0
      file = dir "/" name ".txt"; printf "" > file
      print "picture " name " " size " " page >> (dir "/list")
    }
    inside {
      line = $0
      if (index(line, "</pre>")) { sub(/<\/pre>.*/, "", line); inside = 0 }
      print unescape(line) >> file
      if (!inside) close(file)
    }
  ' "$page"
done

status=0
while read -r kind name size page; do
  out="$work/images/$name.png"
  case $kind in
  comparison)
    for part in pupil reference; do
      iconv -f UTF-8 -t CP1251 "$work/$name.$part.txt" > "$work/$name.$part.logo"
    done
    # Exit 5 says that the drawings differ, which is what such a picture shows.
    code=0
    "$kvirta" --compare "$work/$name.pupil.logo" "$work/$name.reference.logo" \
      --include-dir data/Include/ --output "$out" > "$work/verdict.txt" || code=$?
    if [ "$code" -ne 0 ] && [ "$code" -ne 5 ]; then
      echo "make-help-pictures: comparison $name of $page was not drawn" >&2
      status=1
      continue
    fi
    convert "$out" -trim +repage -bordercolor white -border "$margin" "$out"
    width=$(identify -format %w "$out")
    height=$(identify -format %h "$out")
    [ "$width" -ge "${size%x*}" ] || width=${size%x*}
    [ "$height" -ge "${size#*x}" ] || height=${size#*x}
    convert "$out" -background white -gravity center -extent "${width}x${height}" -strip "$out"
    continue
    ;;
  picture)
    iconv -f UTF-8 -t CP1251 "$work/$name.txt" > "$work/$name.logo"
    set -- "$work/$name.logo" --size 800x600 --show-turtle --include-dir data/Include/
    case $name in exam-*) set -- "$@" --exam --scale 12 --pen-width 1 ;; esac
    ;;
  example)
    out="$work/images/example-$name.png"
    set -- "data/examples/$name.logo" --size "$size" --scale 0.5 --pen-width 3
    case $name in exam-*) set -- "$@" --exam ;; esac
    ;;
  esac
  if ! "$kvirta" --render "$@" --output "$out"; then
    echo "make-help-pictures: $kind $name of $page was not drawn" >&2
    status=1
    continue
  fi
  if [ "$kind" = picture ]; then
    # Cut to the drawing plus a margin, then widen to the least size around the middle.
    convert "$out" -trim +repage -bordercolor "$background" -border "$margin" "$out"
    width=$(identify -format %w "$out")
    height=$(identify -format %h "$out")
    [ "$width" -ge "${size%x*}" ] || width=${size%x*}
    [ "$height" -ge "${size#*x}" ] || height=${size#*x}
    convert "$out" -background "$background" -gravity center -extent "${width}x${height}" \
      -strip "$out"
  fi
done < "$work/list"
[ "$status" -eq 0 ] || exit "$status"

mkdir -p "$help/images"
rm -f "$help"/images/*.png
cp "$work"/images/*.png "$help/images/"
echo "make-help-pictures: $(find "$work/images" -name "*.png" | wc -l) pictures in $help/images"

#!/bin/sh
# Installs the Debian packages that building and testing Kvirta need, when they are missing.
#   tools/install-deps.sh [--package] [--fuzz] [--lint]
# --package adds the tools that check the Debian package (lintian, appstreamcli and
# desktop-file-validate), --fuzz clang with its libFuzzer runtime for fuzz/, and --lint
# clang-tidy for tools/check-naming.sh; only the continuous integration needs them. The
# runtime comes through Debian's unversioned libclang-rt-dev, which follows the default
# clang's version.
set -e
packages="build-essential cmake pkg-config qt6-base-dev libqscintilla2-qt6-dev libcairo2-dev \
qt6-tools-dev qt6-l10n-tools qt6-translations-l10n help2man \
libboost-dev libgtest-dev libgl-dev xvfb xauth poppler-utils imagemagick"
for option in "$@"; do
  case $option in
  --package) packages="$packages lintian appstream desktop-file-utils" ;;
  --fuzz) packages="$packages clang libclang-rt-dev" ;;
  --lint) packages="$packages clang-tidy" ;;
  *) echo "usage: tools/install-deps.sh [--package] [--fuzz] [--lint]" >&2; exit 2 ;;
  esac
done
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing

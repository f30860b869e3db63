#!/bin/sh
# Checks the naming rule (README, "Naming") with clang-tidy over the production sources.
#   tools/check-naming.sh [BUILD_DIR]
# BUILD_DIR holds compile_commands.json (the build writes it); any finding fails.
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(pwd)
run-clang-tidy -p "$build" -j "$(nproc)" -quiet \
  "^$root/(base|compiler|machine|counting|comparing|editorcore|editor|cli|shell|window|app)/"

#!/usr/bin/env bash
# The search at scale: builds a tree of FILES small files (default 1,000,000, about one folder for
# every 20, by bench/make_tree.sh) and a tiny one beside it in a temporary folder, searches both
# through the command line and the window (bench/window_vs_cli.sh), prints the time, peak memory
# and memory per file of each, the window's grid fill and longest stall, and deletes the trees.
# The big tree takes about 4 GiB of disk and 15 minutes to write.
#
#   bench/scale.sh [-c none|crc|md4|md5] [-b BUILD_DIR] [FILES]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
options=()
while getopts "c:b:" option; do
    case $option in
    c | b) options+=("-$option" "$OPTARG") ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
files=${1:-1000000}
trees=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-scale.XXXXXX")
trap 'rm -rf "$trees"' EXIT

"$here/make_tree.sh" "$trees/tiny" 100
"$here/make_tree.sh" "$trees/big" "$files"
"$here/window_vs_cli.sh" "${options[@]}" "$trees/tiny" "$trees/big"

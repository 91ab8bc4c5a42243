#!/usr/bin/env bash
# Times quorvane-cli with the hash cache: a first run (empty cache), a second run (the cache
# filled by the first), and a run with --no-cache, each with a warm page cache (the tree is read
# once before every timed run, outside the timing). Prints the median of RUNS runs of each, wall
# and user+sys seconds.
#   bench/hash_cache.sh TREE [MODE] [RUNS] [BINARY]
# MODE is crc, md4 or md5 (md5 by default); BINARY build/bin/quorvane-cli by default.
set -euo pipefail
tree="${1:?usage: $0 TREE [crc|md4|md5] [RUNS] [BINARY]}"
mode="${2:-md5}"
runs="${3:-3}"
binary="${4:-build/bin/quorvane-cli}"
cache_home="$(mktemp -d)"
trap 'rm -rf "$cache_home"' EXIT
export XDG_CACHE_HOME="$cache_home"

warm() { find "$tree" -type f -print0 | xargs -0 cat > /dev/null; }
# Prints "wall cpu" of one run of the binary with the given options.
timed() {
    local out
    out="$( { /usr/bin/time -f '%e %U %S' "$binary" -q -g size -c "$mode" "$@" "$tree" > /dev/null; } 2>&1 | tail -1)"
    awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' <<< "$out"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A wall cpu
for ((i = 0; i < runs; i++)); do
    for kind in first second nocache; do
        warm
        case $kind in
            first) rm -rf "$cache_home/quorvane"; result="$(timed)" ;;
            second) result="$(timed)" ;;
            nocache) result="$(timed --no-cache)" ;;
        esac
        wall[$kind]+="${result% *}"$'\n'
        cpu[$kind]+="${result#* }"$'\n'
    done
done
printf '%-8s %8s %8s   (%s, -c %s, median of %s)\n' run wall user+sys "$tree" "$mode" "$runs"
for kind in first second nocache; do
    printf '%-8s %8s %8s\n' "$kind" "$(printf '%s' "${wall[$kind]}" | median)" \
        "$(printf '%s' "${cpu[$kind]}" | median)"
done

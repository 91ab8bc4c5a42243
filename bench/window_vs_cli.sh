#!/usr/bin/env bash
# Searches each TREE through the command line and through the main window (offscreen), grouped by
# size and compared by MODE (default crc), and prints the time and peak memory of each, with the
# window's grid fill and its longest stall (with the main thread's processor time in it: near 0,
# the window waited for a processor or a lock rather than worked). The window's search should take
# no longer than the command line's plus the grid fill. With more than one tree, the memory per file is worked out
# against the first (give a tiny tree first).
#
#   bench/window_vs_cli.sh [-c none|crc|md4|md5] [-b BUILD_DIR] TREE...
#
# Needs a Release build of quorvane-cli and quorvane-gui-bench (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
mode=crc
while getopts "c:b:" option; do
    case $option in
    c) mode=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
modes=(none crc md4 md5)
mode_index=-1
for i in "${!modes[@]}"; do [ "${modes[$i]}" = "$mode" ] && mode_index=$i; done
if [ $# -eq 0 ] || [ "$mode_index" -lt 0 ]; then
    echo "usage: $0 [-c none|crc|md4|md5] [-b BUILD_DIR] TREE..." >&2
    exit 2
fi
cli="$build/bin/quorvane-cli"
gui_bench="$build/bin/quorvane-gui-bench"
for program in "$cli" "$gui_bench"; do
    [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%-30s %9s %7s %8s %9s %10s %12s %9s %13s  %s\n' tree files cli_s cli_MiB window_s \
    window_MiB grid_fill_s stall_ms stall_cpu_ms "longest stall in"
for tree in "$@"; do
    # A first walk fills the page cache, so that both programs read the same warm tree.
    "$cli" -q -g size -c "$mode" "$tree" >/dev/null
    /usr/bin/time -f '%e %M' -o "$scratch/cli" "$cli" -q -g size -c "$mode" "$tree" >/dev/null
    if ! QUORVANE_BENCH_TREE=$tree "$gui_bench" --benchmark_filter="BM_WindowSearch/compare:$mode_index/" \
        --benchmark_out="$scratch/window.json" --benchmark_out_format=json >/dev/null 2>"$scratch/log"; then
        cat "$scratch/log" >&2
        exit 1
    fi
    /usr/bin/python3 - "$tree" "$scratch" <<'PY'
import json, sys
tree, scratch = sys.argv[1], sys.argv[2]
cli_seconds, cli_kib = map(float, open(scratch + "/cli").read().split())
run = json.load(open(scratch + "/window.json"))["benchmarks"][0]
if run.get("error_occurred"):
    sys.exit(run.get("error_message", "the window benchmark failed"))
files, window_s, fill_s = int(run["files"]), run["total_ms"] / 1000, run["grid_fill_ms"] / 1000
stage = run["label"].split(";")[0].removeprefix("longest gap in: ")
print("%-30s %9d %7.2f %8.0f %9.2f %10.0f %12.2f %9.0f %13.0f  %s" % (tree, files, cli_seconds,
      cli_kib / 1024, window_s, run["peak_mib"], fill_s, run["longest_stall_ms"],
      run["longest_stall_cpu_ms"], stage))
if cli_seconds < 1:
    verdict = "too short to compare (starting a process varies as much)"
elif window_s <= cli_seconds + fill_s:
    verdict = "ok"
else:
    verdict = "SLOWER than the command line plus the grid fill"
print("    window - cli = %.2f s: %s" % (window_s - cli_seconds, verdict))
print("    window stages:%s" % run["label"].split(";", 1)[1].rstrip(";"))
with open(scratch + "/figures", "a") as figures:
    print(files, cli_kib * 1024, run["peak_mib"] * 1048576, file=figures)
PY
done

# Memory per file: what each later tree adds over the first, divided by the files it adds.
/usr/bin/python3 - "$scratch/figures" <<'PY'
import sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1])]
base = rows[0]
for files, cli, window in rows[1:]:
    if files > base[0]:
        added = files - base[0]
        print("memory per file over %d files: cli %.0f B, window %.0f B"
              % (files, (cli - base[1]) / added, (window - base[2]) / added))
PY

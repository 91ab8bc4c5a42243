#!/usr/bin/env bash
# The fault suite: runs the real programs through faults a user's machine can throw at them and
# prints a table of scenario, expected behaviour and result. Exits 1 when any scenario failed:
# a file lost, a crash or hang, a wrong result, a failure reported as success.
#
#   bench/faults.sh [RUNS] [KIND...]
#
# RUNS (default 6) is the number of SIGKILLs per kind of write. KIND picks scenario files of
# bench/faults/ by name (changed, walk, names, full_disk, kill, kill_move_zip, concurrent_config);
# all of them when none is given. full_disk mounts small tmpfs file systems and walk drops to
# uid 65534 for one child: both need root (the scenarios are skipped, and counted as failed,
# without it).
#
# QUORVANE_CLI and QUORVANE_FAULT_WRITER name the binaries (default build/bin/quorvane-cli and
# build/bin/quorvane-fault-writer, built when missing).
set -euo pipefail

runs=6
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${QUORVANE_CLI:-$root/build/bin/quorvane-cli}
writer=${QUORVANE_FAULT_WRITER:-$root/build/bin/quorvane-fault-writer}
for binary in "$cli" "$writer"; do
    if [ ! -x "$binary" ]; then
        cmake --build "$root/build" --target "$(basename "$binary")" -j2 >/dev/null
    fi
done

work=$(mktemp -d /tmp/quorvane-faults.XXXXXX)
chmod 755 "$work" # the unprivileged child of the walk scenarios must get in
mounts=()   # file systems the scenarios mounted
removals=() # folders of theirs outside $work
cleanup() {
    for mount in "${mounts[@]}"; do umount -l "$mount" 2>/dev/null || true; done
    rm -rf "$work" "${removals[@]}"
}
trap cleanup EXIT

source "$root/bench/faults/common.sh"

kinds=("$@")
if [ ${#kinds[@]} -eq 0 ]; then
    kinds=(changed walk names full_disk kill concurrent_config kill_move_zip)
fi
for kind in "${kinds[@]}"; do
    echo "# $kind" >&2
    source "$root/bench/faults/$kind.sh"
done

echo
print_table
if [ "$failures" -gt 0 ]; then
    echo "$failures scenario(s) failed" >&2
    exit 1
fi
echo "every scenario passed: nothing lost, no crash"

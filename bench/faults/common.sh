# shellcheck shell=bash
# Shared by the scenario files of bench/faults.sh (sourced, not run).
#
# Provides: $cli, $writer (the real programs), $py, $work (a private temporary folder, removed at
# exit), record SCENARIO EXPECTED OK|FAIL WHAT, and small helpers for building trees and checking
# them. Every scenario exports its own XDG_CONFIG_HOME and XDG_DATA_HOME below $work, so that
# nothing of the user's is read or written.

py=/usr/bin/python3

# The table: one row per scenario.
rows=()
failures=0
record() { # scenario expected PASS|FAIL what-happened
    rows+=("$1"$'\t'"$2"$'\t'"$3: $4")
    [ "$3" = PASS ] || failures=$((failures + 1))
    printf '  %-4s %s: %s\n' "$3" "$1" "$4" >&2
}
verdict() { # condition-status what-happened-when-ok what-happened-when-not -> PASS/FAIL word
    if [ "$1" -eq 0 ]; then echo "PASS"$'\t'"$2"; else echo "FAIL"$'\t'"$3"; fi
}

print_table() {
    "$py" - "${rows[@]}" <<'PY'
import sys
rows = [r.split("\t", 2) for r in sys.argv[1:]]
head = ("scenario", "expected", "result")
widths = [max(len(head[i]), *(len(r[i]) for r in rows)) for i in range(2)]
line = lambda cells: " | ".join(c.ljust(widths[i]) if i < 2 else c for i, c in enumerate(cells))
print(line(head))
print("-+-".join("-" * w for w in widths) + "-+-" + "-" * 30)
for r in rows:
    print(line(r))
PY
}

# A fresh folder, $dir, below $work for one scenario, with its own configuration and data homes. The
# configuration turns off "Don't allow delete/move files without comparing" only when asked:
# scenarios that act on a loaded files list without comparing need it off.
fresh() { # name [allow-uncompared]; sets $dir
    dir=$work/$1
    rm -rf "$dir"
    mkdir -p "$dir/config/Brindlecot" "$dir/data"
    export XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data
    if [ "${2:-}" = allow-uncompared ]; then
        printf '[Settings]\nBlockDelete=0\n' >"$dir/config/Brindlecot/quorvane.ini"
    fi
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
sleep_ms() { sleep "$(printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )))"; }
random_below() { echo $(( (RANDOM * 32768 + RANDOM) % ($1 > 0 ? $1 : 1) )); }

# Runs a command with a time limit; status 124 means it hung.
limited() { # seconds command...
    timeout --kill-after=5 "$@"
}

# Files under a folder whose names do not appear in a list of allowed names (one a line): what a
# failed or killed write left behind.
leftovers() { # folder allowed-names...
    local folder=$1
    shift
    "$py" - "$folder" "$@" <<'PY'
import os, sys
folder, allowed = sys.argv[1], set(sys.argv[2:])
for top, dirs, files in os.walk(folder):
    for name in files:
        path = os.path.join(top, name)
        if os.path.relpath(path, folder) not in allowed:
            print(path)
PY
}

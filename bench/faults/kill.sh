# shellcheck shell=bash
# SIGKILL during every kind of write that replaces a file (configuration, profile, files list,
# export) and during a move to the trash: the target must afterwards hold either its old or its
# new complete version, and no file may be lost. (Moves and archives: kill_move_zip.sh.)
#
# Each kind is killed RUNS times at a random moment: for the window's saves while a writer saves
# over and over; for the command line's writes within its run, half of the kills aimed at its
# last part, where the file is written.

kill_tree() { # folder: 2,000 files in 100 folders, each content twice
    "$py" - "$1" <<'PY'
import os, sys
for i in range(1000):
    for side in ("a", "b"):
        folder = os.path.join(sys.argv[1], side, f"folder {i % 50}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"file {i}.dat"), "wb") as f:
            f.write(b"%d\n" % i * (1 + i % 40))
PY
}
# Kills a command that replaces `target` RUNS times and sorts the results: prints what happened
# and fails unless every run left the old or the new version.
kill_replace() { # target old-version new-version span-ms aim-end-ms command...
    local target=$1 old=$2 new=$3 span=$4 aim=$5
    shift 5
    local run delay pid started kept_old=0 kept_new=0 torn=0 ended=0
    for run in $(seq 1 "$runs"); do
        cp "$old" "$target"
        if (( run % 2 == 0 )); then
            delay=$(( span - aim + $(random_below "$aim") ))
        else
            delay=$(random_below "$span")
        fi
        started=$(now_ms)
        "$@" >/dev/null 2>&1 &
        pid=$!
        sleep_ms "$delay"
        kill -KILL "$pid" 2>/dev/null || true
        if wait "$pid" 2>/dev/null; then
            # Faster than the timing runs: aim the next kills within this run.
            ended=$((ended + 1))
            span=$(( $(now_ms) - started < span ? $(now_ms) - started : span ))
            aim=$(( aim < span ? aim : span ))
        fi
        if cmp -s "$target" "$old"; then
            kept_old=$((kept_old + 1))
        elif cmp -s "$target" "$new"; then
            kept_new=$((kept_new + 1))
        else
            torn=$((torn + 1))
            cp "$target" "$target.torn-$run" 2>/dev/null || true
        fi
    done
    local stray
    stray=$(find "$(dirname "$target")" -maxdepth 1 -name "$(basename "$target").*" \
        ! -name "*.torn-*" | wc -l)
    echo "$runs kills: $kept_old old, $kept_new new, $torn torn ($ended ended first);" \
        "$stray temporary files left beside it"
    [ "$torn" -eq 0 ]
}
kill_record() { # label what status [expected]
    record "SIGKILL during $1" "${4:-old or new version whole}" \
        "$([ "$3" -eq 0 ] && echo PASS || echo FAIL)" "$2"
}
# The shorter of two uninterrupted runs, in milliseconds: the span the kills are spread over.
kill_span() { # command...
    local first second start
    start=$(now_ms)
    "$@" >/dev/null
    first=$(( $(now_ms) - start ))
    start=$(now_ms)
    "$@" >/dev/null
    second=$(( $(now_ms) - start ))
    echo $(( first < second ? first : second ))
}

# The window's saves, by the driver saving the new version without end.
for kind in config profile; do
    fresh "kill-$kind"
    target=$dir/saved.$kind
    "$writer" "$kind" "$dir/old" old
    cp "$dir/old" "$dir/new"
    "$writer" "$kind" "$dir/new" new
    what=$(kill_replace "$target" "$dir/old" "$dir/new" 60 30 "$writer" "$kind" "$target" new 0) &&
        ok=0 || ok=1
    kill_record "$([ $kind = config ] && echo "configuration save" || echo "profile save")" \
        "$what" $ok
done

# The command line's files list and exports of a 2,000-file search.
fresh kill-outputs
kill_tree "$dir/t"
mkdir -p "$dir/small"
printf 'old\n' | tee "$dir/small/one" >"$dir/small/two"
for write in "--save-list qfl" "--export csv" "--export xls"; do
    option=${write% *} ext=${write#* }
    target=$dir/out.$ext
    "$cli" -q -g size -c md5 "$option" "$dir/old.$ext" "$dir/small" >/dev/null
    span=$(kill_span "$cli" -q -g size -c md5 "$option" "$dir/new.$ext" "$dir/t")
    what=$(kill_replace "$target" "$dir/old.$ext" "$dir/new.$ext" "$span" $(( span / 2 )) \
        "$cli" -q -g size -c md5 "$option" "$target" "$dir/t") && ok=0 || ok=1
    kill_record "$option (.$ext)" "$what" $ok
done

# Moving 2,000 files to the trash: each file is at its place or in the trash with its record.
fresh kill-trash
kill_tree "$dir/seed"
start=$(now_ms)
cp -r "$dir/seed" "$dir/t"
"$cli" -q -g size -c md5 --trash "$dir/t" >/dev/null
span=$(( $(now_ms) - start ))
lost=0 report=""
for run in $(seq 1 "$runs"); do
    rm -rf "$dir/t" "$dir/data/Trash"
    cp -r "$dir/seed" "$dir/t"
    if (( run % 2 == 0 )); then delay=$(random_below "$span"); else delay=$(( span / 2 + $(random_below $(( span / 2 )) ) )); fi
    "$cli" -q -g size -c md5 --trash "$dir/t" >/dev/null 2>&1 &
    pid=$!
    sleep_ms "$delay"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    line=$("$py" - "$dir/seed" "$dir/t" "$dir/data/Trash" <<'PY'
import os, sys, urllib.parse
seed, tree, trash = sys.argv[1:]
trashed = {}
info = os.path.join(trash, "info")
orphans = 0
for name in os.listdir(info) if os.path.isdir(info) else []:
    text = open(os.path.join(info, name), "rb").read().decode()
    paths = [l[5:] for l in text.splitlines() if l.startswith("Path=")]
    if not paths:  # killed while its record was written: the file was not moved yet
        orphans += 1
        continue
    path = urllib.parse.unquote(paths[0])
    stored = os.path.join(trash, "files", name[:-len(".trashinfo")])
    if os.path.isfile(stored):
        trashed[path] = stored
    else:
        orphans += 1
at_place = in_trash = lost = 0
for top, _, files in os.walk(seed):
    for name in files:
        relative = os.path.relpath(os.path.join(top, name), seed)
        wanted = open(os.path.join(top, name), "rb").read()
        source = os.path.join(tree, relative)
        if os.path.isfile(source) and open(source, "rb").read() == wanted:
            at_place += 1
        elif source in trashed and open(trashed[source], "rb").read() == wanted:
            in_trash += 1
        else:
            lost += 1
unrecorded = len(os.listdir(os.path.join(trash, "files"))) - len(trashed) if os.path.isdir(os.path.join(trash, "files")) else 0
print(at_place, in_trash, lost, orphans, unrecorded)
PY
)
    read -r at_place in_trash missing orphans unrecorded <<<"$line"
    lost=$((lost + missing + unrecorded))
    report="$at_place at place, $in_trash in trash"
done
what="$runs kills, lost $lost files (last run: $report)"
kill_record "--trash of 2,000 files" "$what" $((lost > 0)) "each file at its place or in the trash"

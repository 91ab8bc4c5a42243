# shellcheck shell=bash
# Files that change or vanish between the search and the action. The search's result is kept in
# a files list; the files are then edited, re-dated, replaced by a link or removed, and each
# action runs on the list as it stood: it must skip those files, name them with the reason on
# stderr and end with status 2, while the one file still as recorded is acted on.

changed_check() { # action dir status
    "$py" - "$@" <<'PY'
import os, sys, zipfile
action, d, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
t = os.path.join(d, "t")
err = open(os.path.join(d, "stderr"), errors="replace").read()
problems = []
if status != 2:
    problems.append(f"exit {status}")
for name, reason in (("f2", "changed since the search"), ("f3", "changed since the search"),
                     ("f5", "changed since the search"), ("f4", "no longer exists")):
    if f"{os.path.join(t, name)}: {reason}" not in err:
        problems.append(f"{name} not reported as '{reason}'")
expected = {"f1": b"same contents\n", "f2": b"edited, and longer\n", "f3": b"same contents\n"}
for name, contents in expected.items():
    path = os.path.join(t, name)
    if not os.path.isfile(path) or open(path, "rb").read() != contents:
        problems.append(f"{name} lost or altered")
if not os.path.islink(os.path.join(t, "f5")):
    problems.append("f5 (now a link) was acted on")
if os.path.lexists(os.path.join(t, "f6")):
    problems.append("f6 (unchanged) was not acted on")
full6 = os.path.join(t, "f6")
if action == "move":
    kept = os.path.isfile(os.path.join(d, "moved", full6.lstrip("/")))
elif action == "zip":
    try:
        kept = zipfile.ZipFile(os.path.join(d, "kept.zip")).read(full6.lstrip("/")) == b"same contents\n"
    except (OSError, KeyError, zipfile.BadZipFile):
        kept = False
elif action == "trash":
    kept = os.path.isfile(os.path.join(d, "data", "Trash", "files", "f6"))
else:
    kept = True
if not kept:
    problems.append("f6 lost: not at its target")
print("; ".join(problems) if problems else
      "3 changed and 1 vanished skipped and named, exit 2; the unchanged one acted on")
sys.exit(1 if problems else 0)
PY
}

for action in delete trash move zip; do
    fresh "changed-$action" allow-uncompared
    mkdir -p "$dir/t"
    for i in 1 2 3 4 5 6; do printf 'same contents\n' >"$dir/t/f$i"; done
    "$cli" -q -g size -c md5 --save-list "$dir/list.qfl" "$dir/t" >/dev/null
    printf 'edited, and longer\n' >"$dir/t/f2"
    touch -d '-1 hour' "$dir/t/f3"
    rm "$dir/t/f4"
    rm "$dir/t/f5" && ln -s f1 "$dir/t/f5"
    case $action in
        delete) args=(--delete) ;;
        trash) args=(--trash) ;;
        move) args=(--move-to "$dir/moved") ;;
        zip) args=(--zip "$dir/kept.zip") ;;
    esac
    status=0
    limited 60 "$cli" -g size --load-list "$dir/list.qfl" "${args[@]}" >/dev/null \
        2>"$dir/stderr" || status=$?
    what=$(changed_check "$action" "$dir" "$status") && result=PASS || result=FAIL
    record "file changed or vanished before --$action" "skipped, named, exit 2" "$result" "$what"
done

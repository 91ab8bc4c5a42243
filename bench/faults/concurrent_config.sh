# shellcheck shell=bash
# Two processes saving the configuration at once, many rounds each, while a third reads it all
# the time: every read must find one of the two complete versions, never a torn one or a mix.

fresh concurrent-config
target=$dir/config/Brindlecot/quorvane.ini
rm -f "$target"
# A save keeps the sections' order of the file it replaces: after one save of each the two
# versions no longer change shape, and those are the two a reader may find.
for tag in first second first; do "$writer" config "$target" "$tag"; done
cp "$target" "$dir/version-first"
"$writer" config "$target" second
cp "$target" "$dir/version-second"
"$writer" config "$target" first

rounds=$(( runs * 20 ))
"$writer" config "$target" first "$rounds" 2>"$dir/stderr-first" &
first=$!
"$writer" config "$target" second "$rounds" 2>"$dir/stderr-second" &
second=$!
what=$("$py" - "$target" "$dir/version-first" "$dir/version-second" "$first" "$second" <<'PY'
import os, sys
target, a, b = sys.argv[1:4]
pids = [int(p) for p in sys.argv[4:6]]
versions = {open(a, "rb").read(): "first", open(b, "rb").read(): "second"}
seen = {"first": 0, "second": 0}
bad = 0
def running():  # the writers are the shell's children: ended ones stay as zombies until waited
    def alive(pid):
        try:
            return open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            return False
    return any(alive(p) for p in pids)
while running():
    try:
        data = open(target, "rb").read()
    except FileNotFoundError:
        bad += 1
        continue
    if data in versions:
        seen[versions[data]] += 1
    else:
        bad += 1
data = open(target, "rb").read()
final = versions.get(data, "neither")
print(f"{sum(seen.values())} reads: {seen['first']} first, {seen['second']} second, {bad} torn or missing; final: {final}")
sys.exit(1 if bad or final == "neither" else 0)
PY
) && ok=0 || ok=1
status_first=0 status_second=0
wait "$first" || status_first=$?
wait "$second" || status_second=$?
if [ $status_first -ne 0 ] || [ $status_second -ne 0 ]; then
    ok=1
    what+="; a save failed: $(cat "$dir/stderr-first" "$dir/stderr-second" | head -n 2)"
fi
record "two processes saving the configuration ($rounds rounds each)" \
    "always one whole version" "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

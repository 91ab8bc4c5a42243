# shellcheck shell=bash
# Names with ? * CR LF tab, quotes, $() and backquotes, a leading dash and bytes that are not
# UTF-8, each held by two copies in two folders: found and grouped, saved in a files list and
# loaded back exactly, exported, and acted on (delete, trash, move, zip) with nothing lost and no
# name run as a command.

names_make() { # folder
    "$py" - "$1" <<'PY'
import ast, os, sys
top = os.fsencode(sys.argv[1])
for i, name in enumerate(ast.literal_eval(os.environ["NAMES_LIST"])):
    for side in (b"a", b"b"):
        os.makedirs(os.path.join(top, side), exist_ok=True)
        with open(os.path.join(top, side, name), "wb") as f:
            f.write(b"contents of name %d\n" % i)
PY
}
# The tests below, given the folder, a step and what it needs; prints what it found and fails
# on any difference.
names_check() { # step dir
    "$py" - "$@" <<'PY'
import ast, os, sys, zipfile
import xml.etree.ElementTree as ET
step, d = sys.argv[1], os.fsencode(sys.argv[2])
t = os.path.join(d, b"t")
names = ast.literal_eval(os.environ["NAMES_LIST"])
contents = {n: b"contents of name %d\n" % i for i, n in enumerate(names)}
problems = []

def groups(listing):
    data = open(os.path.join(d, listing), "rb").read()
    return sorted(sorted(p for p in g.split(b"\0") if p) for g in data.split(b"\0\0") if g)

expected = sorted(sorted(os.path.join(t, s, n) for s in (b"a", b"b")) for n in names)
if step == "grouped":
    if groups(b"search.out") != expected:
        problems.append("groups differ: %r" % groups(b"search.out")[:3])
elif step == "list":
    loaded = groups(b"loaded.out")
    if loaded != expected:
        problems.append("loaded back: %r; missing: %r" % ([g for g in loaded if g not in expected][:3], [g for g in expected if g not in loaded][:3]))
elif step == "export":
    root = ET.parse(os.fsdecode(os.path.join(d, b"e.xml"))).getroot()
    shown = sorted(g.findtext("Name") for g in root.findall("group"))
    wanted = sorted(n.decode("utf-8", "replace") for n in names)
    if shown != wanted:
        problems.append("xml names differ: %r" % [s for s in shown if s not in wanted][:3])
    for ext in (b"csv", b"txt", b"htm", b"xls"):
        path = os.path.join(d, b"e." + ext)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            problems.append("no ." + ext.decode())
    if open(os.path.join(d, b"e.xls"), "rb").read(4) != b"\xd0\xcf\x11\xe0":
        problems.append(".xls is not a compound file")
else:  # an action: one copy of each pair stays, the other is at its target
    action = step
    for n in names:
        left = [s for s in (b"a", b"b") if os.path.lexists(os.path.join(t, s, n))]
        if len(left) != 1:
            problems.append("%r: %d copies left" % (n, len(left)))
            continue
        stay = os.path.join(t, left[0], n)
        gone = os.path.join(t, b"b" if left[0] == b"a" else b"a", n)
        if open(stay, "rb").read() != contents[n]:
            problems.append("%r altered" % n)
        if action == "move":
            target = os.path.join(d, b"moved", gone.lstrip(b"/"))
            if not os.path.isfile(target) or open(target, "rb").read() != contents[n]:
                problems.append("%r not at its move target" % n)
        elif action == "trash":
            target = os.path.join(d, b"data", b"Trash", b"files", n)
            if not os.path.isfile(target) or open(target, "rb").read() != contents[n]:
                problems.append("%r not in the trash" % n)
        elif action == "zip":
            with zipfile.ZipFile(os.fsdecode(os.path.join(d, b"kept.zip"))) as z:
                raw = {(i.filename.encode("utf-8") if i.flag_bits & 0x800
                        else i.filename.encode("cp437")): i for i in z.infolist()}
                entry = raw.get(gone.lstrip(b"/"))
                if entry is None or z.read(entry) != contents[n]:
                    problems.append("%r not in the archive" % n)
    if os.path.exists(os.path.join(d, b"PWNED")):
        problems.append("a name was run as a command")
print("; ".join(problems[:4]) if problems else "ok")
sys.exit(1 if problems else 0)
PY
}

# The names as a Python list of bytes, for the helpers above.
export NAMES_LIST='[b"q?mark", b"star*", b"cr\rname", b"lf\nname", b"crlf\r\n", b"tab\tname",
    b"quote\x27s", b"quote\"d", b"$(touch PWNED)", b"`touch PWNED`", b"-dash", b"back\\slash",
    b"bad\xff\xfeutf8", b"\xe9t\xe9 latin-1"]'
count=$("$py" -c 'import ast, os; print(len(ast.literal_eval(os.environ["NAMES_LIST"])))')

fresh names
names_make "$dir/t"
cd "$dir" || return # a name run as a command would leave PWNED here
status=0
limited 60 "$cli" -0 -g name-size -c md5 --save-list "$dir/list.qfl" "$dir/t" >"$dir/search.out" \
    2>"$dir/stderr" || status=$?
what=$(names_check grouped "$dir") && ok=0 || ok=1
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
record "$count awkward names: search" "each pair grouped exactly" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

status=0
limited 60 "$cli" -0 -g name-size -c md5 --load-list "$dir/list.qfl" >"$dir/loaded.out" \
    2>>"$dir/stderr" || status=$?
what=$(names_check list "$dir") && ok=0 || ok=1
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
record "awkward names: files list saved, loaded" "the same bytes back" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

status=0
for ext in xml csv txt htm xls; do
    limited 60 "$cli" -q -g name-size -c md5 --export "$dir/e.$ext" "$dir/t" >/dev/null \
        2>>"$dir/stderr" || status=$?
done
what=$(names_check export "$dir") && ok=0 || ok=1
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
[ $ok -eq 0 ] && what="xml names exact (U+FFFD for bytes not UTF-8); csv, txt, htm, xls written"
record "awkward names: export" "every name, none broken" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

for action in delete trash move zip; do
    fresh "names-$action"
    names_make "$dir/t"
    cd "$dir" || return
    case $action in
        delete) args=(--delete) ;;
        trash) args=(--trash) ;;
        move) args=(--move-to "$dir/moved") ;;
        zip) args=(--zip "$dir/kept.zip") ;;
    esac
    status=0
    limited 60 "$cli" -q -0 -g name-size -c md5 "${args[@]}" "$dir/t" >/dev/null \
        2>"$dir/stderr" || status=$?
    what=$(names_check "$action" "$dir") && ok=0 || ok=1
    [ "$status" -eq 0 ] || { ok=1; what+="; exit $status: $(head -c 300 "$dir/stderr")"; }
    [ $ok -eq 0 ] && what="one of each pair kept, the other at its target; nothing run"
    record "awkward names: --$action" "acted on exactly" \
        "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"
done
cd "$root" || return

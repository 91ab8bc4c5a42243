# shellcheck shell=bash
# What the walk meets: folders it may not read, symbolic links, special files and a very deep
# tree. Each search must end (a time limit shows a hang), list every regular duplicate once and
# nothing else.

if [ "$(id -u)" -ne 0 ]; then
    record "walk scenarios" "run as root" FAIL \
        "not run: they mount file systems, make device nodes or drop to uid 65534"
    return
fi

# The duplicate groups of a -0 listing, as sorted lists of paths relative to a folder.
groups_of() { # listing-file folder
    "$py" - "$1" "$2" <<'PY'
import os, sys
data, top = open(sys.argv[1], "rb").read(), os.fsencode(sys.argv[2]) + b"/"
groups = [g for g in data.split(b"\0\0") if g]
print(sorted(sorted(p[len(top):].decode("utf-8", "surrogateescape")
                    for p in g.split(b"\0") if p) for g in groups))
PY
}
expect_groups() { # listing-file folder expected-python-list -> status, prints what it saw
    local seen
    seen=$(groups_of "$1" "$2")
    if [ "$seen" = "$3" ]; then echo "groups as expected"; else echo "groups $seen"; return 1; fi
}

# A folder the searching user may not read, and one it may list but not enter, among readable
# ones. The search runs as uid 65534: root reads everything.
fresh walk-unreadable
mkdir -p "$dir/t/1 before" "$dir/t/2 locked/deeper" "$dir/t/3 listable/inside" "$dir/t/4 after"
for sub in "1 before" "2 locked/deeper" "3 listable/inside" "4 after"; do
    printf 'duplicate\n' >"$dir/t/$sub/file"
done
chmod -R a+rX "$dir"
chmod 700 "$dir/t/2 locked"
chmod 744 "$dir/t/3 listable"
status=0
limited 60 setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$cli" -0 -g size -c md5 "$dir/t" >"$dir/out" 2>"$dir/stderr" || status=$?
what=$(expect_groups "$dir/out" "$dir/t" "[['1 before/file', '4 after/file']]") && ok=0 || ok=1
for folder in "2 locked" "3 listable"; do
    if ! grep -qF "cannot read folder $dir/t/$folder" "$dir/stderr"; then
        ok=1
        what+="; $folder not reported"
    fi
done
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
[ $ok -eq 0 ] && what+=", both unreadable folders named on stderr, exit 0"
record "folder unreadable to the user (uid 65534)" "named, search goes on" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

# Links: a loop to a parent, a link to itself, a link to a sibling folder, a link to a file, and
# the tree given twice, once through a link to it.
fresh walk-links
mkdir -p "$dir/t/a/b" "$dir/t/c"
printf 'linked\n' >"$dir/t/a/b/file"
printf 'linked\n' >"$dir/t/c/file"
ln -s .. "$dir/t/a/b/up"
ln -s ../../.. "$dir/t/a/b/top"
ln -s self "$dir/t/self"
ln -s c "$dir/t/to c"
ln -s file "$dir/t/c/to file"
ln -s t "$dir/via link"
status=0
limited 60 "$cli" -0 -g size -c md5 "$dir/t" "$dir/via link" "$dir/t/a" >"$dir/out" \
    2>"$dir/stderr" || status=$?
what=$(expect_groups "$dir/out" "$dir/t" "[['a/b/file', 'c/file']]") && ok=0 || ok=1
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
[ $ok -eq 0 ] && what+=": links not followed, each file once, exit 0"
record "symlink loops, links to folders and files" "ends, each file once" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

# A FIFO (opening it would block: the time limit shows a hang), a socket and device nodes, named
# like the regular duplicates, and empty ones taken too (-z).
fresh walk-special
mkdir -p "$dir/t/regular" "$dir/t/special"
printf 'regular\n' >"$dir/t/regular/name"
printf 'regular\n' >"$dir/t/special/plain"
mkfifo "$dir/t/special/name"
mknod "$dir/t/special/char" c 1 3
mknod "$dir/t/special/block" b 7 200
"$py" -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$dir/t/special/socket"
status=0
for order in size name; do
    limited 20 "$cli" -0 -z -g "$order" -c md5 "$dir/t" >"$dir/out-$order" 2>"$dir/stderr" ||
        { status=$?; break; }
done
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    ok=1 what="hung (killed after 20 s)"
else
    what=$(expect_groups "$dir/out-size" "$dir/t" "[['regular/name', 'special/plain']]") &&
        ok=0 || ok=1
    if [ -s "$dir/out-name" ]; then ok=1; what+="; a special file grouped by name"; fi
    [ "$status" -eq 0 ] || { ok=1; what+="; exit $status"; }
    [ $ok -eq 0 ] && what+=", FIFO/socket/devices never opened nor listed (-c md5 -z)"
fi
record "FIFO, socket, device nodes in the tree" "never opened, not listed" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"

# A tree 20,000 folders deep (paths of 40,000 bytes): searched, and the deep copy of a pair
# deleted, moved to the trash, moved (below the destination, deeper still) and compressed.
deep_file() { # tree make|restore|check ACTION TARGET; check prints what it found
    "$py" - "$@" <<'PY'
import os, sys, zipfile
tree, step = sys.argv[1], sys.argv[2]
contents = b"deep duplicate\n"

def walk_down(fd, names):  # one folder at a time: the full path is too long to open
    for name in names:
        nxt = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = nxt
    return fd

def read_at(fd, name):
    try:
        with open(os.open(name, os.O_RDONLY, dir_fd=fd), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None

chain = ["d"] * 20000
fd = os.open(tree, os.O_RDONLY)
if step == "make":
    with open(os.open("a copy", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "wb") as f:
        f.write(contents)
    for name in chain:
        os.mkdir(name, dir_fd=fd)
        fd = walk_down(fd, [name])
if step in ("make", "restore"):
    bottom = walk_down(fd, chain) if step == "restore" else fd
    with open(os.open("bottom", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=bottom), "wb") as f:
        f.write(contents)
    sys.exit(0)
# check ACTION TARGET: the top copy stays, the deep one is gone from its place and at its target
action, target = sys.argv[3], sys.argv[4]
problems = []
if read_at(fd, "a copy") != contents:
    problems.append("the kept copy is gone")
bottom = walk_down(fd, chain)
if read_at(bottom, "bottom") is not None:
    problems.append("the deep copy is still there")
full = os.path.join(tree, *chain, "bottom")
if action == "move":
    names = [n for n in full.split("/") if n]
    fd = walk_down(os.open(target, os.O_RDONLY), names[:-1])
    found = read_at(fd, names[-1])
elif action == "trash":
    found = read_at(os.open(target, os.O_RDONLY), "bottom")
elif action == "zip":
    with zipfile.ZipFile(target) as z:
        found = z.read(full.lstrip("/")) if full.lstrip("/") in z.namelist() else None
else:
    found = contents
if found != contents:
    problems.append("the deep copy is not at its target")
print("; ".join(problems) if problems else "ok")
sys.exit(1 if problems else 0)
PY
}
fresh walk-deep
mkdir -p "$dir/t"
deep_file "$dir/t" make
status=0
limited 300 "$cli" -0 -g size -c md5 "$dir/t" >"$dir/out" 2>"$dir/stderr" || status=$?
bottom=$(printf 'd/%.0s' $(seq 1 20000))bottom
what=$(expect_groups "$dir/out" "$dir/t" "$("$py" -c 'import sys; print([sorted([sys.argv[1], "a copy"])])' "$bottom")") && ok=0 || ok=1
what=${what:0:120}
[ "$status" -eq 0 ] || { ok=1; what+="; exit $status: $(head -c 200 "$dir/stderr")"; }
[ $ok -eq 0 ] && what="the pair 20,000 folders apart found, exit 0"
record "tree 20,000 folders deep: search" "found, no crash" \
    "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"
for action in delete trash move zip; do
    case $action in
        delete) args=(--delete) target=- ;;
        trash) args=(--trash) target=$dir/data/Trash/files ;;
        move) args=(--move-to "$dir/moved") target=$dir/moved ;;
        zip) args=(--zip "$dir/kept.zip") target=$dir/kept.zip ;;
    esac
    status=0
    limited 300 "$cli" -q -g size -c md5 "${args[@]}" "$dir/t" >/dev/null 2>"$dir/stderr" ||
        status=$?
    what=$(deep_file "$dir/t" check "$action" "$target" 2>&1 | tail -n 1) && ok=0 || ok=1
    [ "$status" -eq 0 ] || { ok=1; what+="; exit $status: $(head -c 100 "$dir/stderr")..."; }
    [ $ok -eq 0 ] && what="the deep copy $([ $action = delete ] && echo removed || echo at its target), the other kept, exit 0"
    record "tree 20,000 folders deep: --$action" "acted on, nothing lost" \
        "$([ $ok -eq 0 ] && echo PASS || echo FAIL)" "$what"
    deep_file "$dir/t" restore
done

#!/usr/bin/env bash
# Builds a tree for side-by-side runs against other duplicate finders (bench/peers.sh).
#
#   bench/make_corpus.sh many-small TREE [SCALE]
#       200,000 files of 1 B - 64 KiB (about 0.93 GB) in 4,000 folders: some files have two or
#       three names (hard links), many share a size with different contents (some differ only
#       in one byte at the start, the end or the middle), about 30% are exact copies of another
#       file under another name or folder.
#   bench/make_corpus.sh few-large TREE [SCALE]
#       400 files of 1-15 MiB (about 3.3 GB) in 12 folders: families of files of one size that
#       differ only within their first or last 4 KiB or in one byte in the middle, exact copies,
#       and a few files of a size of their own.
#   bench/make_corpus.sh mix TREE [SCALE]
#       a realistic mix of about 102,000 files and 1.2 GB: subtrees of /usr/include, /usr/share
#       and /usr/lib copied once, twice or three times, with a few files edited in the later
#       copies (a byte changed, a line added). It only needs the files a Debian 12 machine has
#       once this project's build dependencies are installed (scripts/install-deps.sh); the tree
#       then depends on the packages installed: the same machine gives the same tree, another
#       machine a tree of the same shape.
#
# SCALE (default 1) multiplies the number of files and bytes: 0.02 makes a tree for trying the
# scripts out. The same arguments give the same tree: the generator is seeded. TREE is removed
# first. None of the trees holds hidden files, symbolic links or names with line breaks: the
# tools do not agree on those by default, and the side-by-side runs compare their results.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 many-small|few-large|mix TREE [SCALE]" >&2
    exit 2
fi
kind=$1
tree=$2
scale=${3:-1}
case "$kind" in
many-small | few-large | mix) ;;
*)
    echo "unknown tree kind: $kind (many-small, few-large or mix)" >&2
    exit 2
    ;;
esac
rm -rf "$tree"
mkdir -p "$tree"

exec /usr/bin/python3 - "$kind" "$tree" "$scale" <<'PYTHON'
import os
import random
import shutil
import sys
import time

kind, tree, scale = sys.argv[1], sys.argv[2], float(sys.argv[3])
rng = random.Random(20261211)
started = time.monotonic()
MiB = 1 << 20


def scaled(n, least=1):
    return max(least, round(n * scale))


def write(path, *parts):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        for part in parts:
            out.write(part)


def patched(data, at, patch):
    """data with the bytes at `at` replaced by patch, as parts (no copy of a large buffer)."""
    view = memoryview(data)
    return view[:at], patch, view[at + len(patch):]


def other_bytes(old):
    """Random bytes of the same length that differ from old in every position."""
    return bytes((b + rng.randrange(1, 256)) % 256 for b in old)


def many_small():
    names = scaled(200_000, 20)
    tops, subs = scaled(40, 2), 100 if scale >= 0.05 else 5
    folders = [os.path.join(tree, "top%02d" % t, "folder%03d" % s)
               for t in range(tops) for s in range(subs)]
    # Popular sizes make long runs of same-size files; a third of the new files of such a
    # size are near-twins of an earlier one: they differ in one byte at the start, the end or
    # the middle, so only reading every byte tells them apart.
    popular = [512, 1000, 2048, 4096, 8192, 16384]
    originals = []          # (path, size) of every file with contents of its own
    by_size = {}            # popular size -> paths of its originals
    linkable = []           # [path, names] of every inode
    made = 0
    while made < names:
        folder = rng.choice(folders)
        roll = rng.random()
        if roll < 0.03 and linkable:
            # Another name for a file that has fewer than three.
            entry = rng.choice(linkable)
            if entry[1] >= 3:
                continue
            path = os.path.join(folder, "link_%06d_%s" % (made, os.path.basename(entry[0])))
            os.makedirs(folder, exist_ok=True)
            os.link(entry[0], path)
            entry[1] += 1
        elif roll < 0.30 and originals:
            source, size = rng.choice(originals)
            name = os.path.basename(source) if rng.random() < 0.5 else "copy_%06d.dat" % made
            path = os.path.join(folder, name)
            if os.path.exists(path):
                continue
            os.makedirs(folder, exist_ok=True)
            shutil.copyfile(source, path)
            linkable.append([path, 1])
        else:
            path = os.path.join(folder, "file_%06d.dat" % made)
            if rng.random() < 0.4:
                size = rng.choice(popular)
                twins = by_size.setdefault(size, [])
                if twins and rng.random() < 0.33:
                    with open(rng.choice(twins), "rb") as f:
                        data = f.read()
                    at = rng.choice([0, size - 1, size // 2])
                    write(path, *patched(data, at, other_bytes(data[at:at + 1])))
                else:
                    write(path, rng.randbytes(size))
                twins.append(path)
            else:
                size = int(2 ** rng.uniform(0, 15.53))
                write(path, rng.randbytes(size))
            originals.append((path, size))
            linkable.append([path, 1])
        made += 1


def few_large():
    files = scaled(400, 8)
    folders = [os.path.join(tree, name) for name in
               ("videos", "videos-old", "camera", "camera-backup", "disk-images", "archives",
                "downloads", "projects", "renders", "music", "scratch", "shared")]
    made = 0
    family = 0
    while made < files:
        family += 1
        size = rng.randint(1 * MiB, 15 * MiB)
        base = rng.randbytes(size)
        members = [(base, None)]  # contents as (base, patch) pairs; None: the base itself
        count = 1 if rng.random() < 0.1 else rng.randint(2, 8)
        for _ in range(count - 1):
            roll = rng.random()
            if roll < 0.35:
                members.append(rng.choice(members))  # an exact copy of an earlier member
                continue
            # Differs only within the first 4 KiB, the last 4 KiB, or in one middle byte.
            if roll < 0.6:
                start, end = 0, 4096
            elif roll < 0.85:
                start, end = size - 4096, size
            else:
                start = end = size // 2 + rng.randrange(-4096, 4096)
                end += 1
            at = rng.randrange(start, end)
            length = rng.randint(1, end - at)
            members.append((base, (at, other_bytes(base[at:at + length]))))
        for base_data, patch in members[:files - made]:
            path = os.path.join(rng.choice(folders), "f%03d_%06d.bin" % (family, made))
            if patch is None:
                write(path, base_data)
            else:
                write(path, *patched(base_data, *patch))
            made += 1


def usable(path):
    name = os.path.basename(path)
    return not name.startswith(".") and "\n" not in name and name != "__pycache__"


def subtree_units(top, max_files, max_bytes):
    """Splits top into units of at most max_files files and max_bytes bytes: whole subtrees
    where they are small enough, else each child folder, and the folder's own files in runs."""
    files, children = [], []
    try:
        entries = sorted(os.scandir(top), key=lambda e: e.name)
    except OSError:
        return []
    for entry in entries:
        if not usable(entry.path) or entry.is_symlink():
            continue
        if entry.is_dir():
            children.append(entry.path)
        elif entry.is_file():
            files.append((entry.path, entry.stat().st_size))
    whole = list(files)
    for child in children:
        whole += walk_files(child)
        if len(whole) > max_files:
            break
    if whole and len(whole) <= max_files and sum(s for _, s in whole) <= max_bytes:
        return [whole]
    units = []
    run, run_bytes = [], 0
    for path, size in files:
        if size > max_bytes:
            continue
        if run and (len(run) >= max_files or run_bytes + size > max_bytes):
            units.append(run)
            run, run_bytes = [], 0
        run.append((path, size))
        run_bytes += size
    if run:
        units.append(run)
    for child in children:
        units += subtree_units(child, max_files, max_bytes)
    return units


def walk_files(top):
    found = []
    for folder, dirs, names in os.walk(top):
        dirs[:] = sorted(d for d in dirs if usable(os.path.join(folder, d))
                         and not os.path.islink(os.path.join(folder, d)))
        for name in sorted(names):
            path = os.path.join(folder, name)
            if usable(path) and not os.path.islink(path) and os.path.isfile(path):
                found.append((path, os.path.getsize(path)))
    return found


def mix():
    target_files, target_bytes = scaled(102_000, 50), scaled(1_200_000_000, 1)
    sources = ["/usr/include", "/usr/share", "/usr/lib"]
    # Small units, so that the budget is met closely and many folders take part.
    max_files, max_bytes = max(20, target_files // 200), max(1 << 20, target_bytes // 60)
    units = []
    for top in sources:
        units += subtree_units(top, max_files, max_bytes)
    rng.shuffle(units)
    copy_names = ["current", "backup-2023", "backup-2024"]
    files_made = bytes_made = 0
    passes = 0
    while files_made < target_files and passes < 8:
        passes += 1
        for unit in units:
            if files_made >= target_files:
                break
            copies = rng.choices([1, 2, 3], weights=[2, 5, 3])[0]
            unit_files, unit_bytes = len(unit), sum(s for _, s in unit)
            # Keeps the share of the byte budget used close to that of the file budget, so
            # that both are met together. A machine with too few files for that gets further
            # copies of any folder that still fits in the bytes left.
            before = bytes_made / target_bytes - files_made / target_files
            after = ((bytes_made + unit_bytes * copies) / target_bytes
                     - (files_made + unit_files * copies) / target_files)
            if passes == 1 and abs(after) > 0.02 and abs(after) >= abs(before):
                continue
            if passes > 1 and bytes_made + unit_bytes * copies > target_bytes:
                continue
            # A later pass (a machine with fewer files than the budget) adds further copies.
            for copy in range(copies):
                place = os.path.join(tree, "%s%s" % (copy_names[copy], "" if passes == 1 else
                                                      "-%d" % passes))
                for source, size in unit:
                    path = place + source
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    try:
                        shutil.copyfile(source, path)
                    except OSError:
                        continue
                    if copy > 0 and size > 0 and rng.random() < 0.04:
                        edit(path, size)
                files_made += unit_files
                bytes_made += unit_bytes
        if passes == 1 and files_made == 0:
            sys.exit("no files found below " + ", ".join(sources))


def edit(path, size):
    """A small change as an editor or a package update makes it: a byte, or an added line."""
    with open(path, "r+b") as f:
        if rng.random() < 0.5:
            at = rng.randrange(size)
            f.seek(at)
            old = f.read(1)
            f.seek(at)
            f.write(other_bytes(old))
        else:
            f.seek(0, os.SEEK_END)
            f.write(b"# edited\n")


{"many-small": many_small, "few-large": few_large, "mix": mix}[kind]()

names = inodes = total = 0
seen = set()
for folder, _, files in os.walk(tree):
    for name in files:
        st = os.lstat(os.path.join(folder, name))
        names += 1
        if (st.st_dev, st.st_ino) not in seen:
            seen.add((st.st_dev, st.st_ino))
            inodes += 1
            total += st.st_size
print("%s: %d files (%d without the extra hard-link names), %.2f GB, in %.0f s"
      % (tree, names, inodes, total / 1e9, time.monotonic() - started))
PYTHON

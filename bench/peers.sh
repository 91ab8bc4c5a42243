#!/usr/bin/env bash
# Runs quorvane-cli and other duplicate finders (jdupes, rmlint, fdupes, rdfind) on the same
# trees and prints, for each tree, markdown tables of:
#   - warm page cache: the tree is read (find | xargs cat) before every timed run, since pages
#     left alone are soon dropped on these machines;
#   - cold page cache: `sync; echo 3 > /proc/sys/vm/drop_caches` before every timed run (root
#     only: skipped with a note where it is not allowed);
#   - the hash cache: a run after --clear-cache, then a second run, warm and cold, and their
#     ratio (n/a for a build without the cache flags, as told by quorvane-cli --help);
# with median wall times of RUNS runs (the tools take turns), each row's ratio to the fastest
# peer, median user+sys time, median peak memory (maximum resident set, from /usr/bin/time),
# and whether the tool found the same duplicate sets as jdupes. Then one verdict line for each
# speed and memory target over all the trees given.
#
#   [RUNS=3] [OURS=build/bin/quorvane-cli] [TABLES=warm,cold,cache]
#   [PEERS="jdupes rmlint fdupes rdfind"] bench/peers.sh TREE...
#   bench/make_corpus.sh many-small /tmp/corpus-many-small   (and few-large, mix)
#   bench/peers.sh /tmp/corpus-many-small /tmp/corpus-few-large /tmp/corpus-mix
#
# OURS times another build (for before/after tables); TABLES=warm leaves out the cold and
# hash-cache tables (the warm one always runs: it gives the reference sets); PEERS leaves out
# a slow peer (rmlint takes minutes on the many-small tree). The duplicate sets are compared
# with jdupes's, or with the first peer's without jdupes. quorvane-cli runs
# with a temporary XDG_CACHE_HOME and XDG_CONFIG_HOME: the user's hash cache and settings are
# never read or touched, and the warm and cold tables measure without a hash cache (with
# --no-cache when the build has it). The memory target is checked on the trees whose path
# names many-small or mix.
#
# Same sets: the comparison keeps only what every tool looks at by default (regular files of one
# byte or more, no hidden name below the tree) and counts a file's identity (device and inode)
# rather than its names, since the tools treat hard links differently: some list every name,
# some one name per identity, some leave out names that only link to each other. A set is then
# the identities of a group, and groups with fewer than two identities are left out.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: [RUNS=3] [OURS=quorvane-cli] [TABLES=warm,cold,cache] [PEERS=\"jdupes ...\"] $0 TREE..." >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ours=${OURS:-$root/build/bin/quorvane-cli}
if [ ! -x "$ours" ]; then
    echo "no quorvane-cli at $ours: build it (cmake --build build --target quorvane-cli) or set OURS" >&2
    exit 1
fi
ours=$(cd "$(dirname "$ours")" && pwd)/$(basename "$ours")
trees=()
for tree in "$@"; do
    [ -d "$tree" ] || { echo "not a folder: $tree" >&2; exit 1; }
    trees+=("$(cd "$tree" && pwd)")
done

peers=${PEERS:-jdupes rmlint fdupes rdfind}
missing=()
for tool in $peers time; do
    case "$tool" in
    jdupes | rmlint | fdupes | rdfind | time) ;;
    *)
        echo "unknown peer: $tool (jdupes, rmlint, fdupes, rdfind)" >&2
        exit 2
        ;;
    esac
    [ -x "/usr/bin/$tool" ] || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install first: sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

exec /usr/bin/python3 - "$ours" "${RUNS:-3}" "${TABLES:-warm,cold,cache}" "$peers" "${trees[@]}" \
    <<'PYTHON'
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

ours, runs, tables, chosen, trees = (sys.argv[1], int(sys.argv[2]), sys.argv[3].split(","),
                                     sys.argv[4].split(), sys.argv[5:])
work = tempfile.mkdtemp(prefix="quorvane-peers.")
private = {"XDG_CACHE_HOME": os.path.join(work, "cache"),
           "XDG_CONFIG_HOME": os.path.join(work, "config")}
ours_env = dict(os.environ, **private)
help_text = subprocess.run([ours, "--help"], capture_output=True, text=True,
                           env=ours_env).stdout
has_no_cache = "--no-cache" in help_text
has_clear_cache = "--clear-cache" in help_text
PEERS = [name for name in ("jdupes -r", "rmlint", "fdupes -r", "rdfind")
         if name.split()[0] in chosen]
REFERENCE = "jdupes -r" if "jdupes" in chosen else PEERS[0]
WARM = "find TREE -type f -print0 | xargs -0 cat >/dev/null"
COLD = "sync; echo 3 > /proc/sys/vm/drop_caches"


def tools(tree):
    """(name, argv, format of its output, whether it is ours)"""
    search = [ours, "-q", "-g", "size"]
    no_cache = ["--no-cache"] if has_no_cache else []
    rdfind_out = os.path.join(work, "rdfind.txt")
    every = [
        ("quorvane -c crc", search + ["-c", "crc"] + no_cache + [tree], "blank", True),
        ("quorvane -c md5", search + ["-c", "md5"] + no_cache + [tree], "blank", True),
        ("jdupes -r", ["jdupes", "-r", "-q", tree], "blank", False),
        ("rmlint", ["rmlint", "-o", "fdupes:stdout", "-T", "df", tree], "blank", False),
        ("fdupes -r", ["fdupes", "-r", "-q", tree], "blank", False),
        ("rdfind", ["rdfind", "-outputname", rdfind_out, tree], "rdfind:" + rdfind_out, False),
    ]
    return [entry for entry in every if entry[3] or entry[0] in PEERS]


def shown(argv, is_ours):
    prefix = " ".join("%s=%s" % item for item in private.items()) + " " if is_ours else ""
    return prefix + shlex.join(argv)


def warm(tree):
    subprocess.run(WARM.replace("TREE", shlex.quote(tree)), shell=True, check=True)


def cold(_tree):
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3")


def cold_allowed():
    try:
        cold(None)
        return True
    except OSError as error:
        return error.strerror


def run(argv, is_ours, fmt, prepare, tree, keep_cache=False):
    """One timed run: (wall s, user+sys s, peak KiB, exit status), output file."""
    if is_ours and not keep_cache:
        # Measured without a hash cache even where the build lacks --no-cache.
        shutil.rmtree(private["XDG_CACHE_HOME"], ignore_errors=True)
    if fmt.startswith("rdfind:") and os.path.exists(fmt[len("rdfind:"):]):
        os.remove(fmt[len("rdfind:"):])  # a failed run must not leave the last run's groups
    prepare(tree)
    out, err, times = (os.path.join(work, n) for n in ("out", "err", "times"))
    with open(out, "wb") as o, open(err, "wb") as e:
        status = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", times] + argv,
                                stdout=o, stderr=e, cwd=work,
                                env=ours_env if is_ours else None).returncode
    with open(times) as f:
        wall, user, system, peak = f.read().split("\n")[-2].split()  # after any signal note
    if fmt.startswith("rdfind:"):
        out = fmt.split(":", 1)[1]
    return (float(wall), float(user) + float(system), int(peak), status), out


def duplicate_sets(path, fmt, tree):
    """The groups of a tool's output as sets of file identities (see the comment on top)."""
    groups, current = [], []
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if fmt == "blank":
        for line in lines + [b""]:
            if line:
                current.append(line)
            elif current:
                groups.append(current)
                current = []
    else:  # rdfind: "duptype id depth size device inode priority name"; a group shares |id|
        by_id = {}
        for line in lines:
            if line and not line.startswith(b"#"):
                fields = line.split(b" ", 7)
                by_id.setdefault(abs(int(fields[1])), []).append(fields[7])
        groups = list(by_id.values())
    top = os.fsencode(tree).rstrip(b"/") + b"/"
    sets = set()
    for group in groups:
        identities = set()
        for name in group:
            if not name.startswith(top) or any(
                    part.startswith(b".") for part in name[len(top):].split(b"/")):
                continue
            try:
                st = os.lstat(name)
            except OSError:
                continue
            if st.st_size > 0 and (st.st_mode & 0o170000) == 0o100000:
                identities.add((st.st_dev, st.st_ino))
        if len(identities) > 1:
            sets.add(frozenset(identities))
    return sets


def table(tree, label, prepare):
    """Runs every tool RUNS times, taking turns; prints the table; returns {name: row}."""
    entries = tools(tree)
    samples = {name: [] for name, *_ in entries}
    outputs = {}
    for i in range(runs):
        for name, argv, fmt, is_ours in entries:
            print("  %s: %s, run %d of %d" % (label, name, i + 1, runs), file=sys.stderr,
                  flush=True)
            sample, out = run(argv, is_ours, fmt, prepare, tree)
            samples[name].append(sample)
            kept = os.path.join(work, "%s.%s" % (label, name.replace(" ", "_")))
            shutil.copyfile(out, kept)
            outputs[name] = (kept, fmt)
    rows = {}
    for name, *_ in entries:
        s = samples[name]
        failed = [x[3] for x in s if x[3] != 0]
        rows[name] = {
            "wall": statistics.median(x[0] for x in s),
            "cpu": statistics.median(x[1] for x in s),
            "peak": statistics.median(x[2] for x in s) / 1024,
            "failed": failed[0] if failed else None,
            "sets": duplicate_sets(*outputs[name], tree),
        }
    ok_peers = [p for p in PEERS if rows[p]["failed"] is None]
    fastest = min(ok_peers, key=lambda p: rows[p]["wall"]) if ok_peers else None
    reference = rows[REFERENCE]["sets"]
    print("\n%s page cache, median of %d run%s (fastest peer: %s)\n"
          % (label.capitalize(), runs, "" if runs == 1 else "s", fastest))
    print("| tool | wall s | x fastest peer | user+sys s | peak MiB | same sets as %s |"
          % REFERENCE)
    print("|---|---:|---:|---:|---:|---|")
    for name, *_ in entries:
        r = rows[name]
        ratio = "%.2fx" % (r["wall"] / rows[fastest]["wall"]) if fastest and rows[fastest][
            "wall"] > 0 else "-"
        if r["failed"] is not None:
            same = "failed (exit %d)" % r["failed"]
        elif r["sets"] == reference:
            same = "yes (%d sets)" % len(reference)
        else:
            same = "NO: %d sets, %d of them also in %s's %d" % (
                len(r["sets"]), len(r["sets"] & reference), REFERENCE, len(reference))
        print("| %s | %.3f | %s | %.3f | %.1f | %s |"
              % (name, r["wall"], ratio, r["cpu"], r["peak"], same))
    if fastest:
        print("\nPeak memory, ours (crc / md5) / fastest peer (%s): %.1f / %.1f / %.1f MiB"
              % (fastest, rows["quorvane -c crc"]["peak"], rows["quorvane -c md5"]["peak"],
                 rows[fastest]["peak"]))
    return {"rows": rows, "fastest": fastest}


def cache_table(tree, modes, reference):
    """A run after --clear-cache, then a second run, per compare mode and page-cache state."""
    print("\nHash cache: a second run against the first after --clear-cache, median of %d"
          % runs)
    if not (has_no_cache and has_clear_cache):
        print("\nn/a (no hash cache in this build)")
        return None
    results = {}
    print("\n| run | first s | second s | second / first | same sets as %s (first, second) |"
          % REFERENCE)
    print("|---|---:|---:|---:|---|")
    for label, prepare in modes:
        for mode in ("crc", "md5"):
            argv = [ours, "-q", "-g", "size", "-c", mode, tree]
            firsts, seconds, sets = [], [], []
            for i in range(runs):
                print("  hash cache, %s, %s: run %d of %d" % (label, mode, i + 1, runs),
                      file=sys.stderr, flush=True)
                clear_cache(tree)
                for into in (firsts, seconds):
                    sample, out = run(argv, True, "blank", prepare, tree, keep_cache=True)
                    if sample[3] != 0:
                        sys.exit("%s failed (exit %d)" % (shown(argv, True), sample[3]))
                    into.append(sample[0])
                    sets.append(duplicate_sets(out, "blank", tree) == reference)
            if not os.path.isdir(os.path.join(private["XDG_CACHE_HOME"], "quorvane")):
                print("(no hash cache was written below %s)" % private["XDG_CACHE_HOME"])
            first, second = statistics.median(firsts), statistics.median(seconds)
            ratio = second / first if first > 0 else float("inf")
            results[(label, mode)] = ratio
            same = "yes" if all(sets) else "NO"
            print("| %s, %s | %.3f | %.3f | %.2fx | %s |"
                  % (mode, label, first, second, ratio, same))
    return results


def clear_commands(tree):
    # --clear-cache alone, or else with the tree and no compare mode: then the search that may
    # follow computes no checksum and leaves the cache empty.
    return [[ours, "--clear-cache"], [ours, "-q", "--clear-cache", tree]]


def clear_cache(tree):
    for argv in clear_commands(tree):
        if subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          env=ours_env).returncode == 0:
            return
    sys.exit("cannot clear the hash cache: %s failed" % " and ".join(
        shown(argv, True) for argv in clear_commands(tree)))


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def main():
    print("# Side by side: %s, %d run%s each, %d cores, load %s"
          % (ours, runs, "" if runs == 1 else "s", os.cpu_count(), load()))
    allowed = "cold" in tables and cold_allowed()
    modes = [("warm", warm)] + ([("cold", cold)] if allowed is True else [])
    verdicts = {"crc": [], "md5": [], "cache": [], "memory": []}
    for tree in trees:
        files = sum(len(names) for _, _, names in os.walk(tree))
        print("\n## %s (%d files)\n\nBefore each run, warm: `%s`; cold: `%s`. Commands:\n"
              % (tree, files, WARM.replace("TREE", shlex.quote(tree)), COLD))
        for name, argv, fmt, is_ours in tools(tree):
            print("    " + shown(argv, is_ours))
        if has_clear_cache:
            print("    " + "   or else   ".join(shown(argv, True) for argv in clear_commands(tree))
                  + "   (before each first run of the hash-cache table)")
        results = {}
        for label, prepare in modes:
            results[label] = table(tree, label, prepare)
        if "cold" not in tables:
            print("\nCold page cache: left out by TABLES")
        elif allowed is not True:
            print("\nCold page cache: skipped (%s: %s)" % (COLD, allowed))
        warm_sets = results["warm"]["rows"][REFERENCE]["sets"]
        if "cache" in tables:
            cached = cache_table(tree, modes, warm_sets)
        else:
            cached = None
            print("\nHash cache: left out by TABLES")

        short = os.path.basename(tree)
        for label, result in results.items():
            rows, fastest = result["rows"], result["fastest"]
            for mode in ("crc", "md5"):
                r = rows["quorvane -c " + mode]
                if fastest and r["failed"] is None and rows[fastest]["wall"] > 0:
                    verdicts[mode].append((short + " " + label, r["wall"] / rows[fastest]["wall"]))
        for (label, mode), ratio in (cached or {}).items():
            verdicts["cache"].append(("%s %s %s" % (short, mode, label), ratio))
        if "many-small" in short or "mix" in short:
            rows, fastest = results["warm"]["rows"], results["warm"]["fastest"]
            ours_peak = max(rows["quorvane -c crc"]["peak"], rows["quorvane -c md5"]["peak"])
            if fastest:
                verdicts["memory"].append((short, ours_peak / rows[fastest]["peak"]))

    print("\n## Verdicts (load now %s)\n" % load())
    targets = [("crc", "-c crc at 0.5x the fastest peer or better", 0.5),
               ("md5", "-c md5 at 1.0x the fastest peer or better", 1.0),
               ("cache", "second run with the hash cache at 0.25x the first or better", 0.25),
               ("memory", "peak memory at most the fastest peer's (many-small, mix)", 1.0)]
    for key, text, limit in targets:
        found = verdicts[key]
        if key == "cache" and "cache" in tables and not (has_no_cache and has_clear_cache):
            state = "n/a (no hash cache in this build)"
        elif not found:
            state = "not measured"
        else:
            state = "met" if all(ratio <= limit for _, ratio in found) else "NOT met"
            state += ": " + ", ".join("%s %.2fx" % item for item in found)
        print("- %s: %s" % (text, state))


try:
    main()
finally:
    shutil.rmtree(work, ignore_errors=True)
PYTHON

# shellcheck shell=bash
# A full file system during every kind of write: the target (or the files acted on) lies on a
# small tmpfs that is filled up just before the write. Expected each time: status non-zero, an
# error naming the file and the lack of space, the previous version of the target unchanged, no
# source lost, and nothing left beside the target under another name.

if [ "$(id -u)" -ne 0 ]; then
    record "full disk scenarios" "run as root" FAIL \
        "not run: they mount file systems, make device nodes or drop to uid 65534"
    return
fi

full_mount() { # folder: a 4 MiB tmpfs, unmounted at exit
    mkdir -p "$1"
    mount -t tmpfs -o size=4m,mode=755 tmpfs "$1"
    mounts+=("$1")
}
full_fill() { # folder: takes every free block (the inodes stay free, so empty files can still
              # be made: a writer must notice the failure at the write, not at the create)
    dd if=/dev/zero of="$1/filler" bs=64k status=none 2>/dev/null || true
    dd if=/dev/zero of="$1/filler-tail" bs=512 status=none 2>/dev/null || true
}
# Compares a file with its copy taken before the write, and looks for stray files; prints the
# problems.
full_check() { # status stderr-file name-in-error target saved-copy folder allowed...
    local status=$1 stderr=$2 named=$3 target=$4 saved=$5 folder=$6
    shift 6
    local problems=()
    [ "$status" -ne 0 ] || problems+=("exit 0: reported as done")
    [ "$status" -ne 124 ] && [ "$status" -lt 128 ] || problems+=("exit $status: hung or crashed")
    grep -qF -- "$named" "$stderr" || problems+=("error does not name $named")
    grep -qi "no space" "$stderr" || problems+=("error does not say the disk is full")
    if [ -n "$target" ]; then
        cmp -s "$target" "$saved" || problems+=("previous version damaged")
    fi
    local stray
    stray=$(leftovers "$folder" filler filler-tail "$@")
    [ -z "$stray" ] || problems+=("left behind: $(echo "$stray" | tr '\n' ' ')")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "exit $status, \"$(head -n 1 "$stderr" | sed "s|$dir/||g" | cut -c 1-90)\"; old version intact"
        return 0
    fi
    local IFS=';'
    echo "${problems[*]}"
    return 1
}
full_record() { # scenario what status
    record "full disk: $1" "error named, old intact, nothing lost" \
        "$([ "$3" -eq 0 ] && echo PASS || echo FAIL)" "$2"
}

# The window's writes, through the engine functions it calls: the configuration and a profile.
for kind in config profile; do
    fresh "full-$kind"
    full_mount "$dir/full"
    target=$dir/full/saved.$kind
    "$writer" "$kind" "$target" old
    cp "$target" "$dir/saved-copy"
    full_fill "$dir/full"
    status=0
    limited 60 "$writer" "$kind" "$target" new 2>"$dir/stderr" || status=$?
    what=$(full_check "$status" "$dir/stderr" "$target" "$target" "$dir/saved-copy" \
        "$dir/full" "saved.$kind") && ok=0 || ok=1
    full_record "$([ $kind = config ] && echo configuration || echo profile) save" "$what" $ok
done

# The command line's writes: files list, export (a text and a binary format) and archive.
full_tree() { # folder: duplicates to list and act on
    mkdir -p "$1/a" "$1/b"
    for i in 1 2 3; do
        head -c 300000 /dev/urandom >"$1/a/file $i"
        cp "$1/a/file $i" "$1/b/file $i"
    done
}
fresh full-outputs
full_mount "$dir/full"
full_tree "$dir/t"
mkdir -p "$dir/old"
printf 'old\n' >"$dir/old/one"
cp "$dir/old/one" "$dir/old/two"
"$cli" -q -g size -c md5 --save-list "$dir/full/list.qfl" "$dir/old" >/dev/null
"$cli" -q -g size -c md5 --export "$dir/full/list.csv" "$dir/old" >/dev/null
"$cli" -q -g size -c md5 --export "$dir/full/list.xls" "$dir/old" >/dev/null
"$cli" -q -g size -c md5 --zip "$dir/full/kept.zip" "$dir/old" >/dev/null
cp -r "$dir/full" "$dir/saved"
full_fill "$dir/full"
allowed=(list.qfl list.csv list.xls kept.zip)
for write in "--save-list list.qfl" "--export list.csv" "--export list.xls" "--zip kept.zip"; do
    option=${write% *} file=${write#* }
    status=0
    limited 60 "$cli" -q -g size -c md5 "$option" "$dir/full/$file" "$dir/t" >/dev/null \
        2>"$dir/stderr" || status=$?
    what=$(full_check "$status" "$dir/stderr" "$dir/full/$file" "$dir/full/$file" \
        "$dir/saved/$file" "$dir/full" "${allowed[@]}") && ok=0 || ok=1
    if [ "$option" = --zip ]; then
        for f in "$dir"/t/a/* "$dir"/t/b/*; do
            [ -f "$f" ] || { ok=1; what+="; lost $f"; }
        done
    fi
    full_record "$option $file" "$what" $ok
done

# Moving to a full disk: the copies cannot be written; the sources stay and no copy is left.
fresh full-move
full_mount "$dir/full"
full_tree "$dir/t"
cp -r "$dir/t" "$dir/saved-tree"
full_fill "$dir/full"
status=0
limited 60 "$cli" -q -g size -c md5 --move-to "$dir/full/moved" "$dir/t" >/dev/null \
    2>"$dir/stderr" || status=$?
what=$(full_check "$status" "$dir/stderr" "$dir/t/" "" "" "$dir/full") && ok=0 || ok=1
diff -r "$dir/t" "$dir/saved-tree" >/dev/null || { ok=1; what+="; a source was lost or changed"; }
full_record "--move-to (copy across file systems)" "$what" $ok

# The trash on a full disk: the files lie on the tmpfs with the trash; the trash's record of a
# file cannot be written, so the file must stay where it is.
fresh full-trash
full_mount "$dir/full"
full_tree "$dir/full/t"
export XDG_DATA_HOME=$dir/full/data
mkdir -p "$XDG_DATA_HOME/Trash/files" "$XDG_DATA_HOME/Trash/info"
cp -r "$dir/full/t" "$dir/saved-tree"
full_fill "$dir/full"
status=0
limited 60 "$cli" -q -g size -c md5 --trash "$dir/full/t" >/dev/null 2>"$dir/stderr" || status=$?
what=$(full_check "$status" "$dir/stderr" "$dir/full/t/" "" "" "$dir/full" \
    t/{a,b}/"file "{1,2,3}) && ok=0 || ok=1
diff -r "$dir/full/t" "$dir/saved-tree" >/dev/null || { ok=1; what+="; a source was lost or changed"; }
full_record "--trash" "$what" $ok

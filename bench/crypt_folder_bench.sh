#!/bin/sh
# vantry-crypt over a folder of many small files against `cp -r` followed by
# `sync` of the same folder. Each round runs the copy, the password method and the
# standard cipher in turn, each into a new result folder and after a sync of its
# own, so no run pays for another's writing. Prints the median wall time of each
# and the median of the round-by-round ratios to the copy; the goal is 2 or less.
#
#   bench/crypt_folder_bench.sh VANTRY_CRYPT [FILES] [ROUNDS] [FOLDER]
#
# FILES (default 2000) files of 4 KiB; ROUNDS (default 7) counted rounds after one
# warm-up round. FOLDER (default: a new folder under /var/tmp, which is on disk
# where /tmp may not be) holds the files and is removed afterwards. Run it from a
# Release build. Needs GNU date.
set -eu

tool=${1:?usage: $0 VANTRY_CRYPT [FILES] [ROUNDS] [FOLDER]}
files=${2:-2000}
rounds=${3:-7}
work=${4:-$(mktemp -d /var/tmp/vantry-folder-bench.XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# A home of its own: no saved cipher choice of the user's applies.
export HOME="$work/home"
mkdir -p "$HOME/Documents"
plain=$work/plain/Files
mkdir -p "$plain"
i=0
while [ "$i" -lt "$files" ]; do
    head -c 4096 /dev/urandom > "$plain/file$i.bin"
    i=$((i + 1))
done
printf 'benchmark password\n' > "$work/password"
standard="-c rijndael -H haval"

now() { date +%s%N; }

# timed LABEL COMMAND...: runs COMMAND into a new folder $out, appends its wall
# seconds to $work/LABEL.times and sets $seconds.
timed() {
    label=$1
    shift
    rm -rf "$work/out"
    mkdir "$work/out"
    out=$work/out
    sync
    start=$(now)
    "$@"
    end=$(now)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    [ "$counting" = yes ] && echo "$seconds" >> "$work/$label.times"
    return 0
}

copy_and_sync() {
    cp -r "$plain" "$out/"
    sync
}

round=0
while [ "$round" -le "$rounds" ]; do
    counting=$([ "$round" -gt 0 ] && echo yes || echo no)
    timed copy copy_and_sync
    copy=$seconds
    timed password "$tool" encrypt -q -m password -p "$work/password" "$plain" "$out"
    [ "$counting" = yes ] && awk -v a="$seconds" -v b="$copy" 'BEGIN { print a / b }' >> "$work/password.ratios"
    # shellcheck disable=SC2086
    timed standard "$tool" encrypt -q $standard -p "$work/password" "$plain" "$out"
    [ "$counting" = yes ] && awk -v a="$seconds" -v b="$copy" 'BEGIN { print a / b }' >> "$work/standard.ratios"
    round=$((round + 1))
done

# The results are right: each method's folder decrypts back to the source.
rm -rf "$work/out" "$work/back"
"$tool" encrypt -q -m password -p "$work/password" "$plain" "$work/out"
"$tool" decrypt -q -m password -p "$work/password" "$work/out/Files" "$work/back"
diff -r "$plain" "$work/back/Files"
rm -rf "$work/out" "$work/back"
# shellcheck disable=SC2086
"$tool" encrypt -q $standard -p "$work/password" "$plain" "$work/out"
# shellcheck disable=SC2086
"$tool" decrypt -q $standard -p "$work/password" "$work/out/Files" "$work/back"
diff -r "$plain" "$work/back/Files"

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
range() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'; }

printf '%s files of 4 KiB, %s rounds\n' "$files" "$rounds"
printf '%-40s %10s %16s %14s\n' "run" "median s" "range s" "ratio to copy"
printf '%-40s %10s %16s %14s\n' "cp -r + sync" "$(median "$work/copy.times")" "$(range "$work/copy.times")" "1"
for label in password standard; do
    case $label in
    password) name="vantry-crypt encrypt -m password" ;;
    standard) name="vantry-crypt encrypt (rijndael, haval)" ;;
    esac
    printf '%-40s %10s %16s %14s\n' "$name" "$(median "$work/$label.times")" "$(range "$work/$label.times")" \
        "$(median "$work/$label.ratios")"
done

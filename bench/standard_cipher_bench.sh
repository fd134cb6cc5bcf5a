#!/bin/sh
# vantry-crypt against openssl enc on one file: throughput both ways and peak
# memory. OpenSSL is given key and IV in hex, so it derives no key.
#
#   bench/standard_cipher_bench.sh VANTRY_CRYPT [SIZE_MIB] [FOLDER]
#
# SIZE_MIB defaults to 1024; FOLDER (default: a new folder under /tmp) holds the
# files and is removed afterwards. Run it from a Release build. Needs /usr/bin/time.
set -eu

tool=${1:?usage: $0 VANTRY_CRYPT [SIZE_MIB] [FOLDER]}
size_mib=${2:-1024}
work=${3:-$(mktemp -d /tmp/vantry-bench.XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

plain=$work/plain.bin
head -c $((size_mib * 1048576)) /dev/urandom > "$plain"
printf 'benchmark password\n' > "$work/password"
legacy="-provider legacy -provider default"

# run LABEL COMMAND...: prints seconds, MiB/s and peak resident KiB.
run() {
    label=$1
    shift
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null
    read -r seconds peak < "$work/time"
    rate=$(awk -v s="$seconds" -v m="$size_mib" 'BEGIN { printf "%.0f", (s > 0 ? m / s : 0) }')
    printf '%-34s %8s s %7s MiB/s %8s KiB peak\n' "$label" "$seconds" "$rate" "$peak"
}

for pair in rijndael:aes-256-cbc:64:32 twofish:: blowfish:bf-cbc:32:16 rc4:rc4:32:0; do
    cipher=${pair%%:*}
    rest=${pair#*:}
    peer=${rest%%:*}
    rest=${rest#*:}
    key_hex=${rest%%:*}
    iv_hex=${rest#*:}
    run "vantry-crypt encrypt $cipher" "$tool" encrypt -q -f -c "$cipher" -H sha256 -p "$work/password" "$plain" "$work/sealed"
    run "vantry-crypt decrypt $cipher" "$tool" decrypt -q -f -c "$cipher" -H sha256 -p "$work/password" "$work/sealed" "$work/opened"
    cmp "$plain" "$work/opened"
    rm -f "$work/sealed" "$work/opened"
    [ -n "$peer" ] || continue
    key=$(head -c $((key_hex / 2)) /dev/urandom | od -An -tx1 | tr -d ' \n')
    options="-K $key"
    if [ "$iv_hex" -gt 0 ]; then
        options="$options -iv $(head -c $((iv_hex / 2)) /dev/urandom | od -An -tx1 | tr -d ' \n')"
    fi
    case $peer in aes*) extra= ;; *) extra=$legacy ;; esac
    # shellcheck disable=SC2086
    run "openssl enc -$peer -nopad" openssl enc -$peer -nopad $extra $options -in "$plain" -out "$work/sealed"
    # shellcheck disable=SC2086
    run "openssl enc -d -$peer -nopad" openssl enc -d -$peer -nopad $extra $options -in "$work/sealed" -out "$work/opened"
    cmp "$plain" "$work/opened"
    rm -f "$work/sealed" "$work/opened"
done

#!/usr/bin/env bash
# make fuzz: every fuzz target far longer than the bounded runs of make check. The
# targets of the main compiler take a fresh generator seed each time (printed, so a
# failure can be run again with it); the image target runs under libFuzzer where clang
# has it, keeping what it finds in its findings folder.
#   fuzz/run_long.sh BUILD [SECONDS_FOR_THE_IMAGE_TARGET]
set -euo pipefail
build=${1:-build}
seconds=${2:-300}
here=$(cd "$(dirname "$0")" && pwd)
seed=${FUZZ_SEED:-$(date +%s)}
run() {
    echo "== $1 (seed $seed)"
    "$build/fuzz-bin/$1_fuzzer" --seed "$seed" "${@:2}"
}
run input_script --runs 20000000 --max-len 4096 "$here/input_script/seeds"
run entry_point --runs 2000000 --max-len 512 "$here/entry_point/seeds"
run module_file --runs 200000 --max-len 32768 "$build/fuzz/module_file/seeds"
findings="$build/fuzz/image_load/findings"
mkdir -p "$findings"
if [ -x "$build/fuzz-bin/image_load_fuzzer" ]; then
    echo "== image_load (libFuzzer, ${seconds}s)"
    "$build/fuzz-bin/image_load_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        "$findings" "$build/fuzz/image_load/seeds"
else
    echo "== image_load (replay only: no libFuzzer)"
    "$build/fuzz/image_load/replay_image_load" "$build/fuzz/image_load/seeds"
fi

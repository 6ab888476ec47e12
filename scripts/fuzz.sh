#!/usr/bin/env bash
# Builds the fuzzers with clang, every library they exercise compiled from source with coverage, ASan and
# UBSan in a tree of their own, and runs each on its seed corpus for a while. A finding (crash, sanitizer
# report, unexpected exception, leak or hang) fails the run and leaves its input under BUILD/fuzz-findings.
#
#   scripts/fuzz.sh [SECONDS [JOBS]]  each fuzzer for SECONDS (default 30); with JOBS above 1, that many
#                                     fuzzing processes at once, their logs (libFuzzer's fuzz-N.log, written
#                                     in the folder it runs in) in BUILD/fuzz-logs/FUZZER/
#   scripts/fuzz.sh --seeds        writes the seed corpora again from the programs that make them
#
# Environment: PQV_FUZZ_BUILD_DIR (default build-fuzz), PQV_FUZZ_JOBS (build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --fuzz
build=${PQV_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${PQV_FUZZ_JOBS:-$(nproc)}

# fuzzer program, seed program, committed seed corpus (the server fuzzer shares the frame fuzzer's), and
# options of its own: the method-argument fuzzer makes arguments of up to 48 MiB in all from a few bytes, so
# one allocation of 160 MiB is far beyond any call it makes
fuzzers=(
    "rpc_frame_fuzzer rpc_frame_seeds rpc/fuzz/corpus"
    "rpc_server_fuzzer rpc_frame_seeds rpc/fuzz/corpus"
    "appserver_survey_delta_fuzzer appserver_survey_delta_seeds appserver/fuzz/corpus"
    "appserver_method_arguments_fuzzer appserver_method_arguments_seeds appserver/fuzz/corpus-arguments -malloc_limit_mb=160"
)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPQV_FUZZ=ON \
    -DPQV_ONLY="toolkit/data;rpc;appserver;web" -DPQV_BUILD_TESTS=OFF -DPQV_BUILD_BENCH=OFF -DPQV_BUILD_QT=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
targets=()
for entry in "${fuzzers[@]}"; do
    read -r fuzzer seeds _ <<<"$entry"
    targets+=("$fuzzer")
    [[ " ${targets[*]} " == *" $seeds "* ]] || targets+=("$seeds")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${1:-}" = "--seeds" ]; then
    written=" "
    for entry in "${fuzzers[@]}"; do
        read -r _ seeds corpus _ <<<"$entry"
        [[ "$written" == *" $corpus "* ]] && continue
        written+="$corpus "
        rm -rf "$corpus"
        "$build/bin/$seeds" "$corpus"
        echo "$corpus: $(ls "$corpus" | wc -l) seeds"
    done
    exit 0
fi

seconds=${1:-30}
processes=${2:-1}
[[ "$seconds" =~ ^[0-9]+$ && "$processes" =~ ^[0-9]+$ && "$processes" -ge 1 ]] || {
    echo "Usage: scripts/fuzz.sh [SECONDS [JOBS]] | --seeds" >&2
    exit 2
}
root=$(pwd)
build=$(cd "$build" && pwd)
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=0
for entry in "${fuzzers[@]}"; do
    read -r fuzzer _ corpus options <<<"$entry"
    # New inputs go to a scratch copy; the committed corpus stays as its program wrote it.
    work="$build/fuzz-corpus/$fuzzer"
    logs="$build/fuzz-logs/$fuzzer"
    mkdir -p "$work" "$logs"
    rm -f "$logs"/*.log
    echo "== $fuzzer: ${seconds} s on $corpus, $processes at once"
    parallel=()
    [ "$processes" -gt 1 ] && parallel=(-jobs="$processes" -workers="$processes")
    # libFuzzer writes the log of each job as fuzz-N.log in the folder it runs in.
    if (cd "$logs" && "$build/bin/$fuzzer" "${parallel[@]}" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 ${options:-} -print_final_stats=1 -artifact_prefix="$findings/$fuzzer-" "$work" \
        "$root/$corpus") >"$logs/run.log" 2>&1; then
        cat "$logs"/*.log | grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)" || true
    else
        failed=1
        tail -n 60 "$logs"/*.log
        echo "$fuzzer found a fault; its input is in $findings, its logs in $logs" >&2
    fi
done
exit $failed

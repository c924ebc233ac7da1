#!/usr/bin/env bash
# Runs the fuzz targets of a build tree (configured with -DVESK_FUZZ=ON):
#   fuzz/run.sh BUILD_DIR check [SECONDS]   replays every target's corpus and past findings, then fuzzes
#                                           each for SECONDS (default 10) over a copy of its corpus
#   fuzz/run.sh BUILD_DIR explore SECONDS   fuzzes each target for SECONDS over a copy of its corpus
# Targets run side by side, as many at once as there are processors; FUZZ_TARGETS="ntfs cli" runs only
# those. A target's own libFuzzer flags (a tighter -timeout or -rss_limit_mb) are in fuzz/<target>.options,
# one a line, and apply to the replay as well. An input that fails is written to
# BUILD_DIR/findings/<target>/; keep it as fuzz/regressions/<target>/<name> once the fault is fixed.
set -uo pipefail

build=${1:?usage: fuzz/run.sh BUILD_DIR check|explore [SECONDS]}
mode=${2:?usage: fuzz/run.sh BUILD_DIR check|explore [SECONDS]}
seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/fuzz
parallel=${FUZZ_JOBS:-$(nproc)}
# A bounded run also stops after this many inputs, so a fast machine does not spend the whole time.
runs=${FUZZ_RUNS:-2000000}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=()
for dir in "$here"/corpus/*/; do
    name=$(basename "$dir")
    if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
    targets+=("$name")
done

# run_target NAME: replays (check mode) and fuzzes one target; its output goes to a log of its own.
run_target() {
    local name=$1 exe=$bin/fuzz_$1 log=$build/logs/$1.log work=$build/work/$1 found=$build/findings/$1
    mkdir -p "$work" "$found"
    : >"$log"
    local options=()
    if [ -f "$here/$name.options" ]; then
        while IFS= read -r line; do
            [[ "$line" =~ ^[[:space:]]*(#|$) ]] || options+=("$line")
        done <"$here/$name.options"
    fi
    if [ ! -x "$exe" ]; then
        echo "missing $exe (build the fuzz tree first)" >>"$log"
        return 1
    fi
    if [ "$mode" = check ]; then
        local inputs=()
        while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$here/corpus/$name" "$here/regressions/$name" \
            -type f ! -name .gitkeep -print0 2>/dev/null)
        if [ ${#inputs[@]} -gt 0 ]; then
            "$exe" "${options[@]}" -artifact_prefix="$found/" "${inputs[@]}" >>"$log" 2>&1 || return 1
        fi
    fi
    # A fresh copy of the seeds: what the run learns stays in the build tree.
    rm -rf "$work" && mkdir -p "$work" && cp "$here/corpus/$name"/* "$work/" 2>/dev/null
    "$exe" -max_total_time="$seconds" -runs="$runs" -timeout=20 -rss_limit_mb=2560 "${options[@]}" \
        -print_final_stats=1 -artifact_prefix="$found/" "$work" "$here/regressions/$name" >>"$log" 2>&1
}

mkdir -p "$build/logs"
failed=()
declare -A pids=()
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
    run_target "$name" &
    pids[$name]=$!
done
for name in "${targets[@]}"; do
    if wait "${pids[$name]}"; then
        execs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$')
        echo "fuzz_$name: ok (${execs:-0} inputs)"
    else
        failed+=("$name")
        echo "fuzz_$name: FAILED, log $build/logs/$name.log, inputs in $build/findings/$name/"
        grep -E -A12 'CHECK\(|ERROR: |runtime error' "$build/logs/$name.log" | head -40
    fi
done
[ ${#failed[@]} -eq 0 ]

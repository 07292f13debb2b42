#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a fuzz build for a short while each.
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS [NAME...]]
# BUILD_DIR is a tree configured with -DFAULTLINE_FUZZ=ON and built with the
# target `fuzzers`. Every harness in BUILD_DIR/fuzz/bin (or the NAMEs given)
# runs SECONDS (default 20) on its seed corpus and regression inputs, two at a
# time. New corpus inputs stay in BUILD_DIR/fuzz/work/NAME/corpus; a failing
# input is kept in BUILD_DIR/fuzz/work/NAME/ and the script ends non-zero.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
shift $(( $# >= 2 ? 2 : $# ))
src=$(cd "$(dirname "$0")" && pwd)
bin=$build/fuzz/bin
work=$build/fuzz/work
parallel=2

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for f in "$bin"/*; do
        [ -x "$f" ] && names+=("$(basename "$f")")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzz harnesses in $bin" >&2
    exit 1
fi

# Reports held back while their fix is under way (see known_issues.supp);
# halt_on_error (the harnesses' default) makes every other report a crash.
export UBSAN_OPTIONS="suppressions=$src/known_issues.supp:halt_on_error=1:print_stacktrace=1"
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_SYMBOLIZER_PATH="$symbolizer"

run_one() {
    local name=$1 dir=$work/$1
    mkdir -p "$dir/corpus"
    rm -f "$dir"/crash-* "$dir"/timeout-* "$dir"/leak-* "$dir"/oom-*
    local dirs=("$dir/corpus" "$src/corpus/$name")
    [ -d "$src/regressions/$name" ] && dirs+=("$src/regressions/$name")
    # -close_fd_mask=3: the parsers' own messages stay out of the log.
    "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -close_fd_mask=3 -artifact_prefix="$dir/" \
        "${dirs[@]}" >"$dir/log" 2>&1
}

mkdir -p "$work"
declare -A status
running=()
finish_one() {
    # Waits for the oldest running harness.
    local name=${running[0]%%:*} pid=${running[0]##*:}
    running=("${running[@]:1}")
    if wait "$pid"; then status[$name]=ok; else status[$name]=FAILED; fi
}
for name in "${names[@]}"; do
    [ ${#running[@]} -ge $parallel ] && finish_one
    run_one "$name" &
    running+=("$name:$!")
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done

failed=0
printf '%-20s %8s %12s %10s\n' harness result executions "exec/s"
for name in "${names[@]}"; do
    log=$work/$name/log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-20s %8s %12s %10s\n' "$name" "${status[$name]}" "${runs:--}" "${rate:--}"
    [ "${status[$name]}" = ok ] || failed=1
done
for name in "${names[@]}"; do
    [ "${status[$name]}" = ok ] && continue
    echo
    echo "==== $name failed; last lines of $work/$name/log:"
    tail -n 60 "$work/$name/log"
    for a in "$work/$name"/crash-* "$work/$name"/timeout-* "$work/$name"/leak-* "$work/$name"/oom-*; do
        [ -e "$a" ] && echo "failing input: $a (fix, then add it to fuzz/regressions/$name/)"
    done
done
exit $failed

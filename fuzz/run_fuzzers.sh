#!/bin/sh
# Runs every harness of a fuzz build for a while, from its seeds and the corpus it kept from
# earlier runs (after the inputs of fuzz/corpus/, once each), at most PARALLEL at a time. A finding
# is written to BUILD/findings/ and fails the run; each harness's figures (executions, coverage)
# are printed. The harnesses' scratch directories are removed after each run.
#   fuzz/run_fuzzers.sh BUILD SECONDS [PARALLEL [HARNESS...]]
set -u
if [ "${1:-}" = "--one" ]; then
  build=$2 seconds=$3 name=$4
  fuzz_dir=$(cd "$(dirname "$0")" && pwd)
  mkdir -p "$build/corpus/$name"
  dict=""
  [ -f "$fuzz_dir/${name%_fuzz}.dict" ] && dict="-dict=$fuzz_dir/${name%_fuzz}.dict"
  # The inputs kept in fuzz/corpus/ (packages that once hung the run or used up its memory or
  # disk) run once whole first, as they may be longer than the fuzzer's inputs.
  kept="$fuzz_dir/corpus/${name%_fuzz}"
  # The harness's scratch directory goes into a temporary directory of its own here, removed
  # whatever way the harness ended.
  scratch="$build/scratch/$name"
  rm -rf "$scratch" && mkdir -p "$scratch"
  export TMPDIR="$scratch"
  status=0
  if [ -d "$kept" ]; then
    "$build/$name" -runs=0 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name-" \
      "$kept" > "$build/logs/$name.kept.log" 2>&1 || status=$?
  fi
  # -timeout: an input that takes seconds is a hang; -rss_limit_mb: one that takes gigabytes.
  [ $status -eq 0 ] && { "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 $dict -artifact_prefix="$build/findings/$name-" \
    "$build/corpus/$name" "$build/seeds/$name" > "$build/logs/$name.log" 2>&1 || status=$?; }
  rm -rf "$scratch"
  figures=$(grep -E '^#[0-9]+.* cov: ' "$build/logs/$name.log" | tail -n 1 |
    sed 's/^#[0-9]*[[:space:]]*[A-Z]*[[:space:]]*//')
  runs=$(awk '/^stat::number_of_executed_units/ {print $2}' "$build/logs/$name.log")
  if [ $status -eq 0 ]; then
    echo "$name: ok, $runs executions in ${seconds} s; $figures" > "$build/logs/$name.summary"
  else
    echo "$name: FINDING (exit $status): $build/logs/$name.log, $build/findings/" > "$build/logs/$name.summary"
  fi
  exit 0
fi

# The harnesses work in a scratch directory of their own: every path given them is absolute.
mkdir -p "$1"
build=$(cd "$1" && pwd)
seconds=$2
parallel=${3:-1}
shift $(($# < 3 ? $# : 3))
harnesses=${*:-$(cd "$build" && ls -- *_fuzz)}
mkdir -p "$build/seeds" "$build/corpus" "$build/findings" "$build/logs"
"$build/make_seeds" "$build/seeds" || exit 1
for name in $harnesses; do rm -f "$build/logs/$name.summary"; done
printf '%s\n' $harnesses | xargs -P "$parallel" -I NAME "$0" --one "$build" "$seconds" NAME
failed=0
for name in $harnesses; do
  if [ -f "$build/logs/$name.summary" ]; then cat "$build/logs/$name.summary"; else echo "$name: did not run"; fi
  grep -q ': ok,' "$build/logs/$name.summary" 2>/dev/null || failed=1
done
exit $failed

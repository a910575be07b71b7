#!/bin/sh
# Runs the tests of the Windows programs under wine (bldosrt_windows_e2e_tests): every test but
# those of the suites named ...Lacks must pass; those show what the Windows console and platform
# do not do yet, and are reported as expected failures while they fail, and loudly when one
# passes. They run at once, each by itself, since a failing one waits for what never comes.
# Usage: run.sh TEST-PROGRAM
set -u
program=$1
lacks='*Lacks*'
"$program" --gtest_brief=1 --gtest_filter="-$lacks"
status=$?
results=$(mktemp -d)
tests=$("$program" --gtest_list_tests --gtest_filter="$lacks" |
        awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
index=0
for test in $tests; do
  index=$((index + 1))
  ( if "$program" --gtest_brief=1 --gtest_filter="$test" >/dev/null 2>&1; then
      echo "now passes, move it out of its ...Lacks suite: $test"
    else
      echo "expected failure: $test"
    fi > "$results/$index" ) &
done
wait
index=0
for test in $tests; do
  index=$((index + 1))
  cat "$results/$index"
done
rm -rf "$results"
exit $status

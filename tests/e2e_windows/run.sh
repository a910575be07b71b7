#!/bin/sh
# Runs the tests of the Windows programs under wine (bldosrt_windows_e2e_tests): every test but
# those of the suites named ...Lacks must pass; those show what the Windows console and platform
# do not do yet, and are reported as expected failures while they fail, and loudly when one
# passes.
# Usage: run.sh TEST-PROGRAM
set -u
program=$1
lacks='*Lacks*'
"$program" --gtest_brief=1 --gtest_filter="-$lacks"
status=$?
for test in $("$program" --gtest_list_tests --gtest_filter="$lacks" |
              awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
  if "$program" --gtest_brief=1 --gtest_filter="$test" >/dev/null 2>&1; then
    echo "now passes, move it out of its ...Lacks suite: $test"
  else
    echo "expected failure: $test"
  fi
done
exit $status

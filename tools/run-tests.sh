#!/usr/bin/env bash
# make test's runs, once the sanitizer tree and the web page are built: every test that needs
# nothing more, JOBS at a time, while the phone library's trees (make lib-check) build at the
# lowest priority, in whatever time the tests leave idle (the browser test spends much of its
# minutes waiting on the page's clock); the tests that read the trees run when they are built.
# The trees' build log is printed only when it fails.
#
#   MAKE=make tools/run-tests.sh ASAN_DIR JOBS
set -uo pipefail
asan=$1
jobs=$2
logs=$asan/test-logs
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

nice -n 19 "${MAKE:-make}" --no-print-directory lib-check >"$logs/lib-check.log" 2>&1 &
trees=$!
trap 'kill $trees 2>/dev/null' INT TERM

ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE library-trees
status=$?

if wait "$trees"; then
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L library-trees || status=1
else
  echo "make test: the phone library's trees did not build:"
  cat "$logs/lib-check.log"
  status=1
fi
exit $status

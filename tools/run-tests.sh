#!/usr/bin/env bash
# make test's runs, once the sanitizer tree and the web page are built. Three things go at once:
#   - every test that needs nothing more, JOBS at a time;
#   - the browser test, in no slot of theirs: it spends most of its minutes waiting on the page's
#     clock, not on a processor;
#   - the phone library's trees (make lib-check), at the lowest priority, so they build in the time
#     the tests leave idle; the tests that read them run when they are done.
# The browser test's and the trees' output comes after the other tests', in one piece each.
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
ctest --test-dir "$asan" --output-on-failure -L browser >"$logs/browser.log" 2>&1 &
browser=$!
trap 'kill $trees $browser 2>/dev/null' INT TERM

ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE 'browser|library-trees'
status=$?

if wait "$trees"; then
  ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L library-trees || status=1
else
  echo "make test: the phone library's trees did not build:"
  cat "$logs/lib-check.log"
  status=1
fi
wait "$browser" || status=1
echo "== the browser test ($logs/browser.log)"
cat "$logs/browser.log"
exit $status

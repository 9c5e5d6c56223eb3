#!/usr/bin/env bash
# Runs browser-test.mjs with its npm packages (installed here from the lock file, never a
# browser download: the test drives the system's Chromium).
#
#   run.sh PAGE_DIR NATIVE_BINARY RESOURCES WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$1/index.html" ]; then
  echo "web_browser: no page in $1: run 'make web' first (make test does)" >&2
  exit 1
fi
installed="$here/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$here/package-lock.json" -nt "$installed" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$here/browser-test.mjs" "$@"

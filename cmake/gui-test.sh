#!/bin/sh
# Runs one GUI test on a private X virtual frame buffer, so that screenshots
# come from a real X server and tests run side by side never take the input
# focus from each other. Xvfb is required (scripts/setup.sh installs it);
# with QT_QPA_PLATFORM already set the test runs on that platform instead.
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "gui-test: Xvfb is required for GUI tests (Debian package xvfb, installed by scripts/setup.sh)" >&2
  exit 1
fi
dir=$(mktemp -d) || exit 1
# -displayfd lets the server pick a free display number itself: no race
# between tests starting together.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 $xvfb 2>/dev/null; then
    echo "gui-test: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    kill $xvfb 2>/dev/null
    rm -rf "$dir"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=:$(cat "$dir/display") QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$dir"
exit $rc

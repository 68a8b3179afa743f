#!/usr/bin/env bash
# Runs one test command on a virtual X display of its own, so tests that open windows, take the keyboard
# focus or read back pixels never meet each other's windows. Xvfb picks a free display number itself
# (-displayfd), so parallel starts never race for one. Keys do not repeat: a test holds a key for a frame
# or two, and on a loaded machine a held key would otherwise type itself again. Without Xvfb the command runs
# as it is (its display tests then skip themselves), except in CI (CI=true), where a missing Xvfb fails the run.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "own-display: Xvfb is missing, and CI needs every display test to run" >&2
    exit 1
  fi
  exec "$@"
fi
fifo=$(mktemp -u /tmp/rimo-display-XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -r -ardelay 60000 5>"$fifo" 2>/dev/null &
xpid=$!
number=""
read -r -t 20 number <"$fifo"
rm -f "$fifo"
if [ -z "$number" ]; then
  kill "$xpid" 2>/dev/null
  echo "own-display: the virtual display did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
exit $rc

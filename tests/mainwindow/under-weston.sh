#!/bin/sh
# Runs a test program as a client of a headless Weston of its own, with a
# runtime folder of its own, and gives the program's exit status.
set -eu
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=pellomar-test --width=1024 --height=768 \
  --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
# Weston makes its socket once it accepts clients.
tries=0
until [ -S "$runtime/pellomar-test" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "under-weston: Weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  sleep 0.05
done
# In the sanitizer build: Qt's Wayland plugin and libwayland-client leave
# allocations behind at exit, and the plugin is unloaded by the time they
# are reported, so no suppression can name it. The same window code runs
# with leak checks on the offscreen platform.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=pellomar-test QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"

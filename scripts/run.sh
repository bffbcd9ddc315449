#!/usr/bin/env bash
# Sets up, builds and starts TalvoEditZ. Without a CAD it drives the
# built-in drawing host, which opens with the sample drawing, or with the
# DXF file given: ./scripts/run.sh drawing.dxf
# apt's and CMake's output goes to build/run.log; the terminal gets a line
# per step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TALVO_BUILD_DIR:-$root/build}"
mkdir -p "$build"
log="$build/run.log"
: >"$log"

step() {
  echo "$1"
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "Failed; the whole output is in $log" >&2
    exit 1
  fi
}
echo "TalvoEditZ: the output of apt and CMake goes to $log"
step "1/3 Installing what is missing (compiler, CMake, Qt 6, a Japanese font) with apt-get..." \
  env TALVO_SETUP_RUN=1 "$root/scripts/setup.sh"
step "2/3 Building into $build (a few minutes the first time)..." \
  "$root/scripts/build.sh" -DTALVO_BUILD_TESTS=OFF -DTALVO_BUILD_BENCH=OFF

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  # Root shells without a login session have none; Qt wants a private one.
  export XDG_RUNTIME_DIR="$build/xdg-runtime"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # shellcheck disable=SC2016
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    echo "3/3 Starting TalvoEditZ beside the drawing host. This terminal has no display,"
    echo "    so both windows show on a virtual X display, $DISPLAY (Xvfb, 1280x800), not on"
    echo "    this screen: view it with a VNC viewer after \"x11vnc -display $DISPLAY\", or"
    echo "    run this command in a desktop session. Ctrl+C ends the program."
    exec "$0" "$@"' "$build/TalvoEditZ" "$@"
fi
echo "3/3 Starting TalvoEditZ beside the drawing host (its windows show on this display)."
exec "$build/TalvoEditZ" "$@"

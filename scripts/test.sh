#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# The DXF tests make and check their drawings with ezdxf and read what they
# save with GDAL's DXF driver too; the DXF benchmark times dxflib's reader
# on its drawing beside ours.
"$root/scripts/setup.sh" python3-ezdxf gdal-bin libdxflib-dev
"$root/scripts/build.sh" -DTALVO_BUILD_TESTS=ON "$@"
build="${TALVO_BUILD_DIR:-$root/build}"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300

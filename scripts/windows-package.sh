#!/usr/bin/env bash
# Makes TalvoEditZ-win64.zip: one folder TalvoEditZ/ with TalvoEditZ.exe,
# the batch tool talvoedit-batch.exe (ICU linked in, its licence beside
# it), the Qt DLLs, the Windows platform (and style) plugin, the mingw-w64
# runtime DLLs, stripped, and Qt's Japanese catalogue qtbase_ja.qm; nothing
# else is needed on a Windows machine. Then checks that the zip's program
# starts in a fresh Wine prefix on a virtual display, and its tool too. Zip: $TALVO_WIN_ZIP, default TalvoEditZ-win64.zip in the tree.
# Debian 12, as root; builds the mingw-w64 Qt first when it is not there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TALVO_WIN_QT_BUILD_DIR:-$root/build-windows-qt}"
zip="$(realpath -m "${TALVO_WIN_ZIP:-$root/TalvoEditZ-win64.zip}")"

"$root/scripts/setup.sh" zip unzip wine wine64 xvfb xauth x11-utils fonts-vlgothic
TALVO_WIN_QT_BUILD_DIR="$build" "$root/scripts/windows-build.sh" TalvoEditZ talvoedit-batch

work="$(mktemp -d)"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/stage/TalvoEditZ" >/dev/null
find "$work/stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
rm -f "$zip"
(cd "$work/stage" && zip -qr9 "$zip" TalvoEditZ)

# The check: only the zip's files, a new prefix, the program's window and,
# started with a DXF file as a Jw_cad user starts it, its drawing window.
mkdir -p "$work/unpacked"
printf '  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n0.0\n 40\n2.5\n  1\n\x93\xFA\x96\x7B\n  0\nENDSEC\n  0\nEOF\n' \
  >"$work/check.dxf"
unzip -q "$zip" -d "$work/unpacked"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || true
wineserver -w
started=0
if xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  cd "$(dirname "$1")/../.." && wine "$1" check.dxf >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 120); do
    windows="$(xwininfo -root -tree)"
    if grep -q "\"TalvoEdit" <<<"$windows" && grep -q "\"check.dxf - TalvoEditZ" <<<"$windows"; then
      kill -0 "$pid" 2>/dev/null && exit 0
    fi
    kill -0 "$pid" 2>/dev/null || exit 1
    sleep 1
  done
  exit 1' _ "$work/unpacked/TalvoEditZ/TalvoEditZ.exe"; then
  started=1
fi
tool=0
if wine "$work/unpacked/TalvoEditZ/talvoedit-batch.exe" --help 2>/dev/null | grep '^例 / Examples:' >/dev/null; then
  tool=1
fi
wineserver -k 2>/dev/null || true

files="$(unzip -Z1 "$zip" | grep -vc '/$')"
unzip -Z1 "$zip" | grep -x 'TalvoEditZ/qtbase_ja.qm' >/dev/null || { echo "windows-package.sh: the zip lacks qtbase_ja.qm" >&2; exit 1; }
printf '%s: %s, %s files, %s unpacked\n' "$(basename "$zip")" "$(du -h "$zip" | cut -f1)" "$files" \
  "$(du -sh "$work/unpacked/TalvoEditZ" | cut -f1)"
if [ $started = 1 ] && [ $tool = 1 ]; then
  echo "checked: the zip's TalvoEditZ.exe shows a DXF file in its drawing window and talvoedit-batch.exe starts, in a fresh Wine prefix"
else
  if [ $started = 0 ]; then
    echo "windows-package.sh: the zip's TalvoEditZ.exe did not show its window and the drawing window in a fresh Wine prefix" >&2
  fi
  if [ $tool = 0 ]; then
    echo "windows-package.sh: the zip's talvoedit-batch.exe --help did not print its examples in a fresh Wine prefix" >&2
  fi
  exit 1
fi

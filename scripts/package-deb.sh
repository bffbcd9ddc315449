#!/usr/bin/env bash
# Makes the Debian package talvoeditz_<version>_amd64.deb in the build
# folder (build/ or $TALVO_BUILD_DIR; extra arguments go to cmake) and
# prints its path. With --check first, it then proves the package on a
# fresh Debian 12: mmdebstrap makes one in a temporary folder, where
# `apt-get install ./talvoeditz_*.deb` installs it with what it depends on,
# and the installed program must show its window on a virtual display with
# Qt's standard buttons in Japanese. Debian 12, as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TALVO_BUILD_DIR:-$root/build}"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi

# dpkg-dev and file: cpack reads the libraries the program needs with them.
"$root/scripts/setup.sh"
"$root/scripts/setup.sh" dpkg-dev file
"$root/scripts/build.sh" "$@" >/dev/null
rm -f "$build"/talvoeditz_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/talvoeditz_*.deb)"
echo "$deb: $(du -h "$deb" | cut -f1)"
[ $check = 1 ] || exit 0

"$root/scripts/setup.sh" mmdebstrap
log="$build/package-check.log"
out="$build/package-check.out"
start=$(date +%s)
# The chroot has no network of its own (unshare -n), so its virtual
# display cannot meet one of the host's.
# Bounded: a stuck download ends the check rather than CI's time.
if ! timeout 900 mmdebstrap --variant=apt --quiet \
  --customize-hook="copy-in $deb /root" \
  --customize-hook='chroot "$1" sh -c "cd /root && apt-get install -y ./talvoeditz_*.deb"' \
  --customize-hook='chroot "$1" apt-get install -y --no-install-recommends xvfb xauth' \
  --customize-hook='chroot "$1" env TALVO_STARTUP_CHECK=1 unshare -n timeout 120 \
      xvfb-run -a -s "-screen 0 1280x800x24" TalvoEditZ >"$1/root/out" 2>&1 || true' \
  --customize-hook="copy-out /root/out $(dirname "$out")" \
  --customize-hook='chroot "$1" sh -c "! ls /usr/bin/*.ini /usr/bin/*.txt 2>/dev/null"' \
  bookworm /dev/null \
  "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "package-deb.sh: installing the package on a fresh Debian 12 failed (log: $log)" >&2
  exit 1
fi
mv "$(dirname "$out")/out" "$out"
expected="shown: 保存 / 変更を破棄 / キャンセル | アドレス:"
if ! grep -qF "$expected" "$out"; then
  cat "$out" >&2
  echo "package-deb.sh: the installed program did not show its window with Japanese standard buttons" >&2
  exit 1
fi
echo "checked in $(($(date +%s) - start)) s: apt-get installs the package on a fresh Debian 12," \
  "and the installed program shows its window with Japanese standard buttons ($(grep -F "$expected" "$out"))"

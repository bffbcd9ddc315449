# Shared by windows-qt.sh and windows-icu.sh, which build a library for
# mingw-w64 from Debian's own source package once per machine. Sourced;
# expects SUDO, check, stamp, stamp_text and prefix to be set.

# Reuses an install made with the same configuration: prints its prefix
# and exits. With --check and nothing current, says why and exits 1.
# $1: the library's name in messages, $2: a file the install must hold.
reuse_or_report() {
  local name="$1" marker="$2"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ] && [ -f "$prefix/$marker" ]; then
    if [ "$check" = 0 ]; then echo "mingw-w64 $name $upstream: reusing $prefix ($(du -sh "$prefix" | cut -f1))"; fi
    echo "$prefix"
    exit 0
  fi
  if [ "$check" = 1 ]; then
    if [ -f "$stamp" ]; then
      echo "the mingw-w64 $name in $prefix was built with another configuration"
    else
      echo "no mingw-w64 $name in $prefix"
    fi
    exit 1
  fi
}

# apt-get source needs deb-src entries; Debian 12 keeps them in deb822 files.
enable_deb_src() {
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        | $SUDO tee /etc/apt/sources.list.d/talvo-deb-src.sources >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
        | $SUDO tee /etc/apt/sources.list.d/talvo-deb-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
  fi
}

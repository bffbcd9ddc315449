#!/usr/bin/env bash
# Builds ICU's common and i18n libraries, static, for x86_64-w64-mingw32
# from Debian's own icu source package of the same version as the host's
# icu-devtools, whose icupkg and genccode serve as the native tools (the
# libraries need none). Only what the batch tool's regular expressions and
# case folding use: formatting, collation, transliteration, IDNA and the
# legacy converters are configured out, and the data library holds only
# the break rules and dictionary regex boundaries use (\X, (?w)\b), the
# character names (\N{...}) and the few property files not compiled into
# the library. Once per machine: the install is reused while its stamp
# (version + configure line + data list) matches. Prints the install
# prefix as its last line.
#   --check  only tells: exit 0 and the prefix when the install is there
#            and current, else exit 1 and why (builds nothing)
#
#   TALVO_ICU_MINGW_ROOT   install root   (default /opt/talvo)
#   TALVO_ICU_MINGW_WORK   source + build (default /var/cache/talvo)
#   TALVO_ICU_JOBS         build jobs     (default: number of cores)
# Debian 12; run as root (or with sudo available).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
check=0
if [ "${1:-}" = --check ]; then check=1; fi

if [ $check = 0 ]; then
  "$root/scripts/setup.sh" icu-devtools dpkg-dev make python3 \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
fi
if ! host_version="$(dpkg-query -W -f='${Version}' icu-devtools 2>/dev/null)"; then
  echo "no host ICU tools (icu-devtools) installed"
  exit 1
fi
upstream="${host_version%%-*}"
upstream="${upstream#*:}"
major="${upstream%%.*}"
install_root="${TALVO_ICU_MINGW_ROOT:-/opt/talvo}"
prefix="$install_root/icu-mingw64-$upstream"
work="${TALVO_ICU_MINGW_WORK:-/var/cache/talvo}"
src_root="$work/icu-mingw-src"
build="$work/icu-mingw-build-$upstream"
jobs="${TALVO_ICU_JOBS:-$(nproc)}"
stamp="$prefix/talvo-icu.stamp"
PATH="$PATH:/usr/sbin"

# Switches that end users must see too: written at the top of the
# installed uconfig.h, as ICU asks of such builds.
uconfig=(
  U_STATIC_IMPLEMENTATION
  UCONFIG_NO_FORMATTING=1 UCONFIG_NO_COLLATION=1 UCONFIG_NO_TRANSLITERATION=1
  UCONFIG_NO_CONVERSION=1 UCONFIG_NO_LEGACY_CONVERSION=1 UCONFIG_NO_IDNA=1
  UCONFIG_NO_SERVICE=1 UCONFIG_NO_FILTERED_BREAK_ITERATION=1
)
configure_args=(
  --host=x86_64-w64-mingw32 --build=x86_64-pc-linux-gnu --prefix="$prefix"
  --enable-static --disable-shared --disable-dyload --with-data-packaging=static
  --disable-tools --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex
)
# Regex opens the English character and word break iterators; words in
# Han and kana runs come from the dictionary and ja.res. The other rules
# and dictionaries root.res names are never opened by it.
data_items=(
  brkitr/root.res brkitr/en.res brkitr/ja.res brkitr/res_index.res
  brkitr/char.brk brkitr/word.brk brkitr/cjdict.dict
  unames.icu uemoji.icu ulayout.icu nfkc.nrm nfkc_cf.nrm
)
compilers="CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix"
stamp_text="icu $host_version
configure ${configure_args[*]} $compilers
uconfig ${uconfig[*]}
data ${data_items[*]}"

. "$(dirname "$0")/mingw-common.sh"
reuse_or_report ICU lib/libicudt.a

started=$SECONDS
echo "mingw-w64 ICU $upstream: building into $prefix (work folder $work, $jobs jobs)"
$SUDO mkdir -p "$install_root" "$work"

enable_deb_src

if [ ! -f "$src_root/.fetched-$host_version" ]; then
  $SUDO rm -rf "$src_root"
  $SUDO mkdir -p "$src_root"
  (cd "$src_root" && $SUDO apt-get source -qq "icu=$host_version")
  $SUDO touch "$src_root/.fetched-$host_version"
fi
src="$(find "$src_root" -maxdepth 1 -mindepth 1 -type d -name 'icu*' | head -n1)/source"
[ -f "$src/configure" ] || { echo "windows-icu.sh: no ICU source in $src_root" >&2; exit 1; }
prebuilt="$src/data/in/icudt${major}l.dat"
[ -f "$prebuilt" ] || { echo "windows-icu.sh: no prebuilt data $prebuilt" >&2; exit 1; }

$SUDO rm -rf "$build"
$SUDO mkdir -p "$build/native/config" "$build/lib" "$build/bin"
# A cross build names a native ICU; configure only reads its icucross.mk,
# and the tools it would name are the host's (nothing here runs them).
printf 'CROSS_ICU_VERSION=%s\nTOOLEXEEXT=\nTOOLBINDIR=/usr/sbin\nTOOLLIBDIR=/usr/lib/x86_64-linux-gnu\n' "$upstream" \
  | $SUDO tee "$build/native/config/icucross.mk" >/dev/null
$SUDO touch "$build/native/config/icucross.inc"

cppflags=""
for d in "${uconfig[@]}"; do cppflags+=" -D$d"; done
(
  cd "$build"
  # shellcheck disable=SC2086
  $SUDO env $compilers CPPFLAGS="$cppflags" CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" \
    "$src/configure" "${configure_args[@]}" --with-cross-build="$build/native" >configure.log
  for dir in common i18n; do
    $SUDO make -s -j "$jobs" -C "$dir" >"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; exit 1; }
  done
)

# The data: the prebuilt package's items above as a package of their own,
# turned into the data library's one symbol by genccode.
data="$build/data"
$SUDO mkdir -p "$data/items" "$data/out"
printf '%s\n' "${data_items[@]}" | $SUDO tee "$data/items.txt" >/dev/null
$SUDO icupkg -d "$data/items" -x "$data/items.txt" "$prebuilt"
$SUDO icupkg --ignore-deps -s "$data/items" -a "$data/items.txt" new "$data/out/icudt${major}l.dat" 2>"$data/icupkg.log" \
  || { cat "$data/icupkg.log" >&2; exit 1; }
$SUDO genccode -q -a gcc-mingw64 -e "icudt$major" -d "$data/out" "$data/out/icudt${major}l.dat"
$SUDO x86_64-w64-mingw32-gcc-posix -c -o "$data/out/icudata.o" "$data/out/icudt${major}l_dat.S"

$SUDO rm -rf "$prefix"
$SUDO mkdir -p "$prefix/include/unicode" "$prefix/lib" "$prefix/share/icu"
$SUDO cp "$src"/common/unicode/*.h "$src"/i18n/unicode/*.h "$prefix/include/unicode/"
{
  echo "/* This ICU's build switches (scripts/windows-icu.sh). */"
  for d in "${uconfig[@]}"; do
    name="${d%%=*}"
    value=""
    if [ "$name" != "$d" ]; then value=" ${d#*=}"; fi
    printf '#ifndef %s\n#define %s%s\n#endif\n' "$name" "$name" "$value"
  done
  cat "$src/common/unicode/uconfig.h"
} | $SUDO tee "$prefix/include/unicode/uconfig.h.new" >/dev/null
$SUDO mv "$prefix/include/unicode/uconfig.h.new" "$prefix/include/unicode/uconfig.h"
# The names FindICU looks for: icuuc, icuin (i18n), icudt (data).
$SUDO cp "$build/lib/libsicuuc.a" "$prefix/lib/libicuuc.a"
$SUDO cp "$build/lib/libsicuin.a" "$prefix/lib/libicuin.a"
$SUDO rm -f "$prefix/lib/libicudt.a"
$SUDO x86_64-w64-mingw32-ar rcs "$prefix/lib/libicudt.a" "$data/out/icudata.o"
$SUDO cp "$src/../LICENSE" "$prefix/share/icu/LICENSE"
printf '%s' "$stamp_text" | $SUDO tee "$stamp" >/dev/null
$SUDO rm -rf "$build"

elapsed=$((SECONDS - started))
printf 'mingw-w64 ICU %s: built in %dm%02ds, install %s (data %s)\n' "$upstream" $((elapsed / 60)) $((elapsed % 60)) \
  "$(du -sh "$prefix" | cut -f1)" "$(du -h "$prefix/lib/libicudt.a" | cut -f1)"
echo "$prefix"

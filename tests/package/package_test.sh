#!/usr/bin/env bash
# The Debian package as a player gets it: made with cpack from a build tree, unpacked into a temporary root
# (the prefix /usr below it), its files checked and validated, and its programs started from there as an
# installed game (the player's files in a fresh XDG folder, nothing written below the root) and, copied
# beside a data/ folder, as a portable one.
#
# usage: package_test.sh BUILD_DIR [CPACK]      (registered with ctest as package_DebianPackage)
set -euo pipefail

build="$(cd "${1:?usage: package_test.sh BUILD_DIR [CPACK]}" && pwd)"
cpack="${2:-cpack}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/badgerlink-package.XXXXXX")"
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in dpkg-deb desktop-file-validate appstreamcli sha256sum; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps installs it)"
done

# --- the package ---------------------------------------------------------------------------------
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pack" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  die "cpack -G DEB failed"
fi
debs=("$tmp"/pack/badgerlink_*.deb)
[ -f "${debs[0]}" ] || die "cpack made no badgerlink_*.deb: $(ls "$tmp/pack")"
deb="${debs[0]}"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = badgerlink ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends="$(field Depends)"
echo "Depends: $depends"
for p in libqt6sql6-sqlite qt6-qpa-plugins fonts-wqy-zenhei libflite1 espeak-ng-data libpq5 qt6-translations-l10n \
         fonts-dejavu-core libqt6widgets6 libsdl2-2.0-0 libmpg123-0 libespeak-ng1 libqt6charts6 libzip4 libzstd1; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p"
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
share="$usr/share/badgerlink"

# --- its files -----------------------------------------------------------------------------------
expect_file() { [ -f "$1" ] && [ -s "$1" ] || fail "missing or empty: ${1#"$root"}"; }
for program in badgerlink badgerlink-lib badgerlink-media badgerlink-class; do
  [ -x "$usr/bin/$program" ] || fail "missing program: /usr/bin/$program"
done
# The charts module of 学习统计, in the game's own library folder, finding every library it needs.
modules=()
while IFS= read -r -d '' f; do modules+=("$f"); done < <(find "$usr/lib" -name badgerlink-charts.so -print0)
module="${modules[0]:-}"
if [ "${#modules[@]}" -ne 1 ] || [ "$(basename "$(dirname "$module")")" != badgerlink ]; then
  fail "not one charts module in a folder badgerlink/ below /usr/lib: ${modules[*]:-none}"
  module=""
elif missing="$(ldd "$module" | grep 'not found')"; then
  fail "the charts module needs libraries that are not there: $missing"
fi
# The programs find it by themselves, as a player's would: not by the tests' variable.
unset BADGERLINK_CHARTS_MODULE

# The shipped files, as in the application folder, the same as the sources they come from.
shipped=(badgerlink.html data/linkconfig.ini)
for dir in sound source/photo source/mp3; do
  while IFS= read -r -d '' f; do
    shipped+=("$dir/$(basename "$f")")
  done < <(find "$source_dir/assets/$dir" -maxdepth 1 -type f \( -name '*.mp3' -o -name '*.jpg' \) -print0)
done
for f in "${shipped[@]}"; do
  if [ ! -f "$share/$f" ]; then
    fail "missing shipped file: /usr/share/badgerlink/$f"
  elif ! cmp -s "$share/$f" "$source_dir/assets/$f"; then
    fail "/usr/share/badgerlink/$f differs from assets/$f"
  fi
done
[ "$(find "$share/sound" -name '*.mp3' | wc -l)" -ge 4 ] || fail "fewer than 4 sounds in /usr/share/badgerlink/sound"
expect_file "$share/data/wordlib.db"
# The offline dictionary, at most 25 MB.
expect_file "$share/dictionary.db"
if [ -f "$share/dictionary.db" ]; then
  size="$(stat -c %s "$share/dictionary.db")"
  [ "$size" -le 25000000 ] || fail "the dictionary takes $size bytes, more than 25 MB"
fi
[ -d "$share/translations" ] || fail "missing folder: /usr/share/badgerlink/translations"
for f in UseRecord.txt data/UseRecord.txt; do
  [ ! -e "$share/$f" ] || fail "a player's file is shipped: /usr/share/badgerlink/$f"
done
desktop="$usr/share/applications/badgerlink.desktop"
expect_file "$desktop"
for n in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${n}x${n}/apps/badgerlink.png"
  expect_file "$icon"
  if command -v file >/dev/null && [ -f "$icon" ]; then
    file -b "$icon" | grep -q "PNG image data, $n x $n," || fail "${icon#"$root"} is not a $n x $n PNG: $(file -b "$icon")"
  fi
done
expect_file "$usr/share/icons/hicolor/scalable/apps/badgerlink.svg"
metainfos=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${metainfos[0]}" ] || fail "no /usr/share/metainfo/*.metainfo.xml"
outside="$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The menu entry starts the program on the PATH with the themed icon, from no fixed folder.
if [ -f "$desktop" ]; then
  for line in Exec=badgerlink TryExec=badgerlink Icon=badgerlink; do
    grep -qx "$line" "$desktop" || fail "badgerlink.desktop lacks the line $line"
  done
  ! grep -q '^Path=' "$desktop" || fail "badgerlink.desktop has a Path line"
  ! grep -q '@' "$desktop" || fail "badgerlink.desktop has an unfilled @...@ placeholder"
  if ! out="$(desktop-file-validate "$desktop" 2>&1)"; then
    fail "desktop-file-validate: $out"
  elif [ -n "$out" ]; then
    echo "desktop-file-validate: $out"
  fi
fi
if [ -f "${metainfos[0]}" ]; then
  grep -q '<launchable type="desktop-id">badgerlink.desktop</launchable>' "${metainfos[0]}" \
    || fail "the metainfo does not launch badgerlink.desktop"
  out="$(appstreamcli validate --no-net "${metainfos[0]}" 2>&1)" || fail "appstreamcli validate: $out"
fi

# The programs run from the temporary folder, so that nothing they might write lands in the build tree.
cd "$tmp"

# --- the installed game --------------------------------------------------------------------------
# Everything below the root, with a checksum, to find anything the programs write there.
listing() { (cd "$root" && find . -printf '%y %m %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k 2); }
listing >"$tmp/before.txt"

# A fresh player: HOME and the XDG folders in the temporary folder.
player() {
  export HOME="$tmp/$1/home" XDG_DATA_HOME="$tmp/$1/data" XDG_CONFIG_HOME="$tmp/$1/config"
  export XDG_CACHE_HOME="$tmp/$1/cache"
  mkdir -p "$HOME"
}
# The value of a line KEY<TAB>VALUE of `badgerlink-lib where` (kept in where_out).
where_value() { printf '%s\n' "$where_out" | awk -F '\t' -v key="$1" '$1 == key { print $2 }'; }
same_path() { [ "$(realpath -m -- "$1")" = "$(realpath -m -- "$2")" ]; }

player installed
if where_out="$("$usr/bin/badgerlink-lib" where 2>"$tmp/where.err")"; then
  [ "$(where_value mode)" = installed ] || fail "where: mode is '$(where_value mode)', not installed"
  same_path "$(where_value data)" "$XDG_DATA_HOME/badgerlink" \
    || fail "where: data is '$(where_value data)', not $XDG_DATA_HOME/badgerlink"
  same_path "$(where_value shipped)" "$share" \
    || fail "where: shipped is '$(where_value shipped)', not $share"
  [ -n "$module" ] && same_path "$(where_value charts)" "$module" \
    || fail "where: charts is '$(where_value charts)', not the installed module $module"

  # The first start makes the player's folder with the templates, and the default book is there.
  words="$("$usr/bin/badgerlink-lib" gate lib1 1 2>"$tmp/gate.err")" || fail "gate lib1 1: $(cat "$tmp/gate.err")"
  [ "$(printf '%s\n' "$words" | grep -c .)" -eq 10 ] \
    || fail "gate lib1 1 printed $(printf '%s\n' "$words" | grep -c .) words, not 10: $words"
  for f in data/linkconfig.ini data/wordlib.db; do
    expect_file "$XDG_DATA_HOME/badgerlink/$f"
  done
  # The installed tool reads the shipped dictionary: an inflected form finds its head word.
  entry="$("$usr/bin/badgerlink-lib" lookup went 2>"$tmp/lookup.err")" || fail "lookup went: $(cat "$tmp/lookup.err")"
  printf '%s\n' "$entry" | grep -qx "原形	go	过去式" || fail "lookup went printed: $entry"

  # The game on a second fresh player: it starts, makes the folder and is still running after a while.
  player game
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$usr/bin/badgerlink" >"$tmp/game.log" 2>&1 &
  game_pid=$!
  sleep 3
  for _ in $(seq 1 20); do
    [ -f "$XDG_DATA_HOME/badgerlink/data/wordlib.db" ] || ! kill -0 "$game_pid" 2>/dev/null && break
    sleep 0.5
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -TERM "$game_pid"
    wait "$game_pid" 2>/dev/null || true
  else
    wait "$game_pid" && status=0 || status=$?
    fail "the game ended by itself (status $status): $(tail -n 20 "$tmp/game.log")"
  fi
  game_pid=""
  for f in data/linkconfig.ini data/wordlib.db; do
    expect_file "$XDG_DATA_HOME/badgerlink/$f"
  done
else
  fail "badgerlink-lib where failed: $(cat "$tmp/where.err")"
fi

listing >"$tmp/after.txt"
diff -u "$tmp/before.txt" "$tmp/after.txt" >"$tmp/written.diff" || fail "the programs wrote below the install root:
$(cat "$tmp/written.diff")"

# --- a portable folder ---------------------------------------------------------------------------
# The programs beside a data/ folder keep everything there, and touch no XDG folder.
portable="$tmp/portable"
mkdir -p "$portable/data"
cp "$usr"/bin/badgerlink* "$portable/"
[ -z "$module" ] || cp "$module" "$portable/"
cp "$share/data/linkconfig.ini" "$share/data/wordlib.db" "$portable/data/"
player portable
where_out="$("$portable/badgerlink-lib" where 2>&1)" || fail "where (portable): $where_out"
[ "$(where_value mode)" = portable ] || fail "where (portable): mode is '$(where_value mode)', not portable"
[ -z "$module" ] || same_path "$(where_value charts)" "$portable/badgerlink-charts.so" \
  || fail "where (portable): charts is '$(where_value charts)', not the one beside the programs"
same_path "$(where_value data)" "$portable" \
  || fail "where (portable): data is '$(where_value data)', not $portable"
words="$("$portable/badgerlink-lib" gate lib1 1 2>&1)" || fail "gate lib1 1 (portable): $words"
[ "$(printf '%s\n' "$words" | grep -c .)" -eq 10 ] || fail "gate lib1 1 (portable) printed: $words"
[ ! -e "$XDG_DATA_HOME/badgerlink" ] || fail "the portable tool made $XDG_DATA_HOME/badgerlink"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package installs, validates and runs"

#!/usr/bin/env bash
# The launcher every test runs through (tests/support/own-home): each program gets a fresh HOME and XDG
# folders of its own, removed afterwards; its exit status is kept; and a program that leaves files where
# a player's data lives fails, naming them, even when it passed itself.
#
# usage: own_home_test.sh OWN_HOME      (registered with ctest as checks_OwnHome)
set -uo pipefail
own_home="${1:?usage: own_home_test.sh OWN_HOME}"
work="$(mktemp -d "${TMPDIR:-/tmp}/own-home-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export BADGERLINK_TEST_HOMES="$work/homes"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A program that reports its folders and checks that each is a fresh, empty, writable folder.
cat >"$work/folders.sh" <<'SCRIPT'
#!/usr/bin/env bash
for name in HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR; do
  folder="${!name:-}"
  [ -n "$folder" ] && [ -d "$folder" ] && [ -w "$folder" ] || { echo "$name is not a writable folder: '$folder'"; exit 3; }
  [ -z "$(ls -A "$folder")" ] || { echo "$name is not empty"; exit 3; }
  echo "$name=$folder"
done
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || { echo "XDG_RUNTIME_DIR is not private"; exit 3; }
SCRIPT
chmod +x "$work/folders.sh"

# Two runs: fresh folders each time, none of them the caller's, all gone afterwards.
first="$("$own_home" "$work/folders.sh")" || fail "the folders are not fresh: $first"
second="$("$own_home" "$work/folders.sh")" || fail "the folders are not fresh: $second"
[ "$first" != "$second" ] || fail "two tests got the same home"
while IFS='=' read -r name folder; do
  [ "$folder" != "${!name:-}" ] || fail "$name is the caller's own ($folder)"
  case "$folder" in "$BADGERLINK_TEST_HOMES"/*) ;; *) fail "$name ($folder) is not below BADGERLINK_TEST_HOMES" ;; esac
  [ ! -e "$folder" ] || fail "$name ($folder) is still there after the test"
done <<<"$first"

# The program's own status is the test's.
"$own_home" sh -c 'exit 7'
[ $? -eq 7 ] || fail "a program's exit status 7 is not kept"

# Files left in the player's folder fail the test and are named: with XDG_DATA_HOME, and without it.
for case in 'data=$XDG_DATA_HOME' 'data=$HOME/.local/share; unset XDG_DATA_HOME'; do
  out="$("$own_home" sh -c "$case; mkdir -p \$data/badgerlink/data && echo x >\$data/badgerlink/data/linkconfig.ini" 2>&1)"
  status=$?
  [ $status -ne 0 ] || fail "a test that wrote into the player's folder passed ($case)"
  [[ "$out" == *"/badgerlink/data/linkconfig.ini"* ]] || fail "the written file is not named ($case): $out"
done
# ... and a failing program's status stays its own.
"$own_home" sh -c 'mkdir -p "$XDG_DATA_HOME/badgerlink"; exit 5' 2>/dev/null
[ $? -eq 5 ] || fail "the status of a failing program that also wrote into the player's folder is not kept"

# Other files in the test's home are its own business.
"$own_home" sh -c 'mkdir -p "$XDG_CACHE_HOME/fontconfig" "$HOME/.local/share/other" && touch "$HOME/x"' ||
  fail "a test that wrote only its own files failed"

[ -z "$(ls -A "$BADGERLINK_TEST_HOMES")" ] || fail "homes left behind: $(ls -A "$BADGERLINK_TEST_HOMES")"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "own-home: every check passed"

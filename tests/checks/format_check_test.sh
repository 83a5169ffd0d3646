#!/usr/bin/env bash
# scripts/check-format fails on a file that differs from .clang-format and names it, passes a formatted
# one, and --fix formats it.
#
# usage: format_check_test.sh CHECK_FORMAT      (registered with ctest as checks_FormatCheckCatchesFaults)
set -uo pipefail
check="${1:?usage: format_check_test.sh CHECK_FORMAT}"
work="$(mktemp -d "${TMPDIR:-/tmp}/format-check-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

printf 'int Answer() {\n    return 42;\n}\n' >"$work/formatted.cpp"
printf 'int  Answer( ){return 42;}\n' >"$work/unformatted.cpp"

out="$("$check" "$work/formatted.cpp" "$work/unformatted.cpp" 2>&1)"
[ $? -ne 0 ] || fail "a file that differs from .clang-format passed"
[[ "$out" == *"$work/unformatted.cpp"* ]] || fail "the unformatted file is not named: $out"
[[ "$out" != *"$work/formatted.cpp"* ]] || fail "the formatted file is named: $out"

"$check" --fix "$work/unformatted.cpp" || fail "--fix failed"
"$check" "$work/unformatted.cpp" >/dev/null 2>&1 || fail "the file still differs after --fix"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "check-format: every check passed"

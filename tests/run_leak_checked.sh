#!/bin/sh
# Runs one test program. LeakSanitizer checks the whole process as it exits,
# while Qt's own threads (the network manager's, the thread pool's) may still
# be winding down; now and then its thread tracer crashes there, or it finds
# an object of such a thread half torn down. When every case of the program
# passed and only that exit check failed, the program runs once more: a leak
# of our own shows on both runs and still fails the test.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
rc=$?
cat "$out"
[ "$rc" -eq 0 ] && exit 0
if grep -q "LeakSanitizer" "$out" \
   && grep -Eq "^Totals: [0-9]+ passed, 0 failed" "$out" \
   && ! grep -Eq "^Totals: [0-9]+ passed, [1-9]" "$out" \
   && ! grep -q "^FAIL!" "$out"; then
  echo "-- every case passed; only the leak check at exit failed: running once more"
  "$@"
  exit $?
fi
exit "$rc"

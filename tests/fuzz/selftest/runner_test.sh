#!/bin/sh
# run_fuzz_target.sh's own test: a finding is kept and the command printed for it replays it.
#   runner_test.sh <run_fuzz_target.sh> <crash_on_purpose> <work>
# The target fails on its one seed; in each mode that replays or fuzzes from seeds (replay,
# bounded) the run fails, names the input, and the command it prints, run by a fresh shell from
# another folder, fails on that input again with the same fault.
set -u
runner=$1 target=$2 work=$3
fail() {
  echo "runner_test.sh: $1" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work/seeds"
printf 'QR' >"$work/seeds/qr"
for mode in replay bounded; do
  out=$("$runner" "$mode" "$target" "$work/seeds" "$work/$mode" 10 2>"$work/$mode.err") &&
    fail "$mode: the run passed on a seed that crashes"
  printf '%s\n' "$out"
  grep -q "heap-buffer-overflow" "$work/$mode.err" || fail "$mode: the run failed otherwise: $(cat "$work/$mode.err")"
  if [ "$mode" = bounded ]; then
    kept=$(find "$work/$mode/findings" -type f | wc -l)
    [ "$kept" -eq 1 ] || fail "$mode: $kept findings kept in $work/$mode/findings, not 1"
  fi
  command=$(printf '%s\n' "$out" | sed -n '/replay it with:$/{n;p;}')
  [ -n "$command" ] || fail "$mode: no command printed to replay the finding"
  (cd / && env -i sh -c "$command") >"$work/$mode.replayed" 2>&1 &&
    fail "$mode: the printed command passed:$command"
  grep -q "heap-buffer-overflow" "$work/$mode.replayed" ||
    fail "$mode: the printed command failed otherwise: $(tail -5 "$work/$mode.replayed")"
done
echo "runner_test.sh: each finding is kept and its printed command replays it"

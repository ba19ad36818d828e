#!/bin/sh
# Runs one fuzz target for CTest and scripts/fuzz.
#   run_fuzz_target.sh replay  <binary> <corpus> <work>            every seed once
#   run_fuzz_target.sh bounded <binary> <corpus> <work> <inputs>   fixed seed and input count
#   run_fuzz_target.sh timed   <binary> <corpus> <work> <seconds>  as long as asked
# The target's files go to <work>/files (emptied when it starts), new inputs to <work>/new and
# findings to <work>/findings (a bounded run's through a descriptor held open on that folder, as
# the target is in <work>/files when it fails), never into the corpus in git. A bounded run does
# the same work every time on one commit in one checkout folder: the same seed and input count, no
# corpus reloading, leaks looked for at its end, address randomisation off where the machine allows
# it, the same <work>/files path, and the program started in <work> with the same arguments and
# environment. What a target reads from the file system is the machine's, so a target whose
# inputs carry it fixes it itself (fuzz_save_journal: its files' inode numbers and times).
# Findings are kept from run to run. Each one this run wrote is named at the end with the command
# that replays it as this run ran it, ready for a fresh shell (a bounded run's: from its work
# folder, with the same relative names, environment and limits), and its bytes in base64 when it
# is small enough to copy from CI's log; a seed that fails its replay is named with its command.
# A dictionary <corpus>.dict (the format's words, one "..." a line) is used when there is one.
# The targets' own output (bad data is reported on standard error and output) is dropped while
# fuzzing; libFuzzer and the sanitizers keep their own copy of standard error for findings.
set -eu
mode=$1 binary=$2 corpus=$3 work=$4
# A word as the shell reads it back: in single quotes, each of its own as '\''.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
# CI's runs start from nothing but their findings each time, so a commit always does the same
# work; longer runs keep what they found for the next one.
if [ "$mode" != timed ]; then rm -rf "$work/new"; fi
mkdir -p "$work/new" "$work/findings"
started="$work/started"
: >"$started"
DORVO_FUZZ_FOLDER="$work/files"
export DORVO_FUZZ_FOLDER
limits="-timeout=25 -rss_limit_mb=2560"
common="$limits -artifact_prefix=$work/findings/"
if [ -f "$corpus.dict" ]; then common="$common -dict=$corpus.dict"; fi
status=0
# The command that replays a finding (its name follows), as this run runs the target.
rerun="DORVO_HEADLESS=1 DORVO_FUZZ_FOLDER=$(quote "$DORVO_FUZZ_FOLDER") $(quote "$binary") $limits"
case "$mode" in
  replay)
    # libFuzzer's lines are kept, to name the seed it ran last when one fails, and shown after.
    # shellcheck disable=SC2086
    "$binary" $common -close_fd_mask=3 "$corpus"/* 2>"$work/replay.log" || status=$?
    cat "$work/replay.log" >&2
    seed=$(sed -n 's/^Running: //p' "$work/replay.log" | tail -n 1)
    if [ "$status" -ne 0 ] && [ -n "$seed" ]; then
      echo "run_fuzz_target.sh: $(basename "$binary") fails on the seed $seed; replay it with:"
      echo "  $rerun $(quote "$seed")"
    fi
    ;;
  bounded)
    # Without address randomisation the comparisons libFuzzer learns from (pointers among them)
    # repeat from run to run, so the same seed explores the same way. Leaks are looked for when
    # the run ends, not after each input: libFuzzer runs an input again when it counted more
    # allocations than frees, and it counts those of its own memory-watching thread too, which
    # starts while the first seeds run, so how many inputs a run tries would follow the machine.
    norandom=""
    if setarch "$(uname -m)" -R true 2>/dev/null; then norandom="setarch $(uname -m) -R"; fi
    # Even so the stack's addresses follow the size of the environment and of the arguments the
    # program starts with, and libFuzzer learns from comparisons with stack pointers: so the
    # program starts in its work folder under one name, with arguments that name nothing outside
    # it and an environment of its own, whoever calls this script and from wherever.
    ln -sfn "$binary" "$work/target"
    ln -sfn "$corpus" "$work/seeds"
    dict=""
    if [ -f "$corpus.dict" ]; then ln -sfn "$corpus.dict" "$work/seeds.dict" && dict="-dict=seeds.dict"; fi
    # The sanitizers' options a caller sets on purpose go along.
    sanitizers=""
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
      eval "value=\${$name-}"
      if [ -n "$value" ]; then
        sanitizers="$sanitizers $name=$value"
        shown="${shown-} $name=$(quote "$value")"
      fi
    done
    # A finding replays as it was found: from the work folder, by the same names and environment.
    rerun="(cd $(quote "$work") && env -i PATH=/usr/bin:/bin DORVO_HEADLESS=1 DORVO_FUZZ_FOLDER=files"
    rerun="$rerun${shown-}${norandom:+ $norandom} ./target $limits"
    # A finding is written while the target works in its folder (files), so libFuzzer reaches the
    # findings folder through a descriptor held open on it (9), by a name the same everywhere.
    # shellcheck disable=SC2086
    (cd "$work" && env -i PATH=/usr/bin:/bin DORVO_HEADLESS=1 DORVO_FUZZ_FOLDER=files $sanitizers \
      $norandom ./target $limits -artifact_prefix=/proc/self/fd/9/ $dict \
      -close_fd_mask=3 -seed=1 -runs="$5" -reload=0 -detect_leaks=0 -print_final_stats=1 new seeds) \
      9<"$work/findings" || status=$?
    ;;
  timed)
    # shellcheck disable=SC2086
    "$binary" $common -close_fd_mask=3 -max_total_time="$5" -print_final_stats=1 \
      "$work/new" "$corpus" || status=$?
    ;;
  *)
    echo "run_fuzz_target.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
find "$work/findings" -type f -newer "$started" | sort | while read -r finding; do
  bytes=$(wc -c <"$finding")
  named=$finding
  closing=""
  if [ "$mode" = bounded ]; then named="findings/${finding##*/}" closing=")"; fi
  echo "run_fuzz_target.sh: $(basename "$binary") found $finding ($bytes bytes); replay it with:"
  echo "  $rerun $(quote "$named")$closing"
  if [ "$bytes" -le 16384 ]; then
    echo "  its bytes in base64 (base64 -d into a file to replay it without this build folder):"
    base64 -w 0 "$finding"
    echo
  fi
done
exit "$status"

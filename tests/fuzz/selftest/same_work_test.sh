#!/bin/sh
# A bounded run does the same work whatever lies around its folders: the puzzle played, run twice
# from one build, prints the same figures though, before the second run, the folder of the game
# worlds is gone (as in a fresh build folder), an earlier run left files in its work folder (as a
# run stopped by a finding or a kill does) and the folders above its own hold more entries (as
# other builds, checkouts and tests make them).
#   same_work_test.sh <run_fuzz_target.sh> <target> <corpus> <work> <inputs> <worlds folder>
set -u
runner=$1 target=$2 corpus=$3 work=$4 inputs=$5 worlds=$6
fail() {
  echo "same_work_test.sh: $1" >&2
  exit 1
}
# What libFuzzer prints at the end of a run that follows its work: coverage, features, corpus and
# the inputs it kept.
figures() {
  "$runner" bounded "$target" "$corpus" "$work" "$inputs" >"$work.log" 2>&1 ||
    fail "the run failed: $(tail -n 20 "$work.log")"
  line=$(sed -n 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*\(cov: [0-9]* ft: [0-9]* corp: [^ ]*\).*/\1/p' "$work.log")
  [ -n "$line" ] || fail "the run printed no figures: $(tail -n 20 "$work.log")"
  echo "$line, added: $(sed -n 's/^stat::new_units_added:[[:space:]]*//p' "$work.log")"
}
# Beside the work folder, beside the worlds' folder (one named as it is but in capitals, which the
# path resolver takes for it when a name is not found as written) and in the build folder's parent.
build=$(dirname "$worlds")
extras="$(dirname "$work")/same-work-extra $build/GAMEWORLD $(dirname "$build")/same-work-extra"
cleanup() {
  # shellcheck disable=SC2086
  rm -rf $extras
}
trap cleanup EXIT
cleanup
mkdir -p "$worlds"
first=$(figures) || exit 1
echo "same_work_test.sh: as a later run finds its folders: $first"

rm -rf "$worlds"
mkdir -p "$work/files/left/behind"
for name in Log.xml Startup.lua InitGame.lua room.xml; do
  echo "left by an earlier run" >"$work/files/left/behind/$name"
done
for extra in $extras; do
  mkdir -p "$extra/inside"
done
second=$(figures) || exit 1
echo "same_work_test.sh: with no worlds folder, files left behind and more folders above: $second"
[ "$first" = "$second" ] || fail "the figures moved: $first, then $second"
echo "same_work_test.sh: both runs did the same work"

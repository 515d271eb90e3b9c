# Shared by scripts/fuzz and scripts/test: the fuzz build with clang, the
# names of the targets and the replay of their corpora. Needs common.sh.

# configure_fuzz BUILD [cmake options...]
configure_fuzz() {
  local build=$1
  shift
  CC=clang CXX=clang++ configure "$build" -DLYRANO_FUZZ=ON "$@"
}

# The targets' names, one a line: every fuzz/<Name>.cpp but the replay driver.
fuzz_target_names() {
  local f
  for f in fuzz/*.cpp; do
    f=$(basename "$f" .cpp)
    [[ $f == ReplayMain ]] || echo "$f"
  done
}

# fuzz_replay BUILD: runs every input of fuzz/corpus/<Name> once through the
# libFuzzer program of each target; fails naming the targets whose input
# crashed, with the end of what the program said.
fuzz_replay() {
  local build=$1 name failed=() inputs
  for name in $(fuzz_target_names); do
    inputs=(fuzz/corpus/"$name"/*)
    [[ -e ${inputs[0]} ]] || continue
    if ! "$build/fuzz/fuzz_$name" -runs=1 "${inputs[@]}" >"$build/replay-$name.log" 2>&1; then
      tail -n 40 "$build/replay-$name.log" >&2
      failed+=("$name")
    fi
  done
  if ((${#failed[@]})); then
    say "a corpus input crashed: ${failed[*]} (all output in $build/replay-<target>.log)"
    return 1
  fi
  say "replayed the corpora of $(fuzz_target_names | wc -l) fuzz targets with clang"
}

# Shared by the scripts of scripts/: what they tell the user, and configuring
# a build folder only when it is new or was configured with other options.
# Changes to the CMake files later are picked up by the build itself.

say() {
  printf '%s: %s\n' "$(basename "$0")" "$*" >&2
}

# configure BUILD [cmake options...]. CMake's own output goes to
# BUILD/configure.log and is shown only when configuring fails.
configure() {
  local build=$1
  shift
  local wanted="$*"
  if [[ -f $build/build.ninja && "$(cat "$build/configured-with" 2>/dev/null)" == "$wanted" ]]; then
    return 0
  fi
  say "configuring $build…"
  mkdir -p "$build"
  if ! cmake -S . -B "$build" -G Ninja "$@" >"$build/configure.log" 2>&1; then
    tail -n 30 "$build/configure.log" >&2
    say "configuring failed; all of CMake's output is in $build/configure.log"
    return 1
  fi
  printf '%s' "$wanted" >"$build/configured-with"
}

# build BUILD WHAT [target...]: builds the targets (all when none), telling
# first what it builds; ninja shows its progress.
build() {
  local build=$1 what=$2
  shift 2
  if [[ -f $build/.ninja_log && $(wc -l <"$build/.ninja_log") -gt 1 ]]; then
    say "building $what…"
  else
    say "building $what (first time: several minutes)…"
  fi
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build" -j"$(nproc)" "${targets[@]}"
}

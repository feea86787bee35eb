# Shared by the scripts: where things are, and how to configure a build.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$repo_root"   # worktrees of the repository share one cache
export CCACHE_NOHASHDIR=1
jobs=${VRASK_JOBS:-$(nproc 2>/dev/null || echo 2)}  # VRASK_JOBS caps parallel jobs on a shared machine

# Every build compiles its sources in batches, one compiler run a batch (cmake/Batches.cmake):
# the headers, most of what compiling a source costs, are then read once a batch, and a build
# from nothing takes about a third of the time. The sources of a target therefore keep their
# private names apart (the compiler says "redefinition" where two meet in a batch), and a
# source includes what it uses. VRASK_UNITY=OFF compiles every source on its own.
unity_build=(-DVRASK_UNITY="${VRASK_UNITY:-ON}")

# configure <build folder> <cmake options...>
# CMake writes the graph of the targets' links as well, from which scripts/check-layers reads
# what each library links (CMakeGraphVizOptions.cmake keeps it to the one file).
configure() {
  local build=$1
  shift
  cmake -S "$repo_root" -B "$build" -G Ninja --graphviz="$build/layer-links.dot" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${unity_build[@]}" "$@" >/dev/null
}

# phase <text>: announces a step of a script in one line, with the time and the processor
# seconds the script and the programs it ran have used so far, so that a slow step of a long
# run shows in its log, and what it cost beside the other work of the machine.
phase() {
  printf '== %s %s (%s processor seconds so far)\n' "$(date -u +%H:%M:%S)" "$*" "$(processor_seconds)"
}

# The user and system time of the script's shell and of every program it has waited for.
processor_seconds() {
  local stat
  read -r -a stat <"/proc/$$/stat"
  echo $(((stat[13] + stat[14] + stat[15] + stat[16]) / $(getconf CLK_TCK)))
}

# The environment of every test of scripts/test and scripts/run-test: the sanitizers stop at the
# first fault and report leaks, but for those of the libraries named in scripts/lsan.supp.
test_environment() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The path in quotes: the sanitizers split their options at blanks and colons.
  export LSAN_OPTIONS="suppressions=\"$repo_root/scripts/lsan.supp\""
}

# Two virtual X displays: one for the tests that send X input to a real window (they take it
# one at a time), one for the network and lobby roads, whose programs follow their own scripts
# and share it, so that they run beside the window tests. They stop when the script exits.
# Each server takes a display number no other holds and says which once it is ready (a number
# chosen here could be another run's, whose windows the tests would then work in).
start_test_displays() {
  xvfb_pids=""
  trap 'kill $xvfb_pids 2>/dev/null || true' EXIT
  if command -v Xvfb >/dev/null; then
    start_xvfb VRASK_X_DISPLAY
    start_xvfb VRASK_SCRIPTED_X_DISPLAY
  fi
}

# start_xvfb <variable>: starts a server and sets the variable to its display.
start_xvfb() {
  local ready number
  ready=$(mktemp -u)
  mkfifo "$ready"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
  xvfb_pids="$xvfb_pids $!"
  read -r number <"$ready" || true
  rm -f "$ready"
  if [[ -n "$number" ]]; then export "$1=:$number"; fi
}

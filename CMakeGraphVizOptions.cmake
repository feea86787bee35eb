# The graph of the targets' links that `configure` (scripts/common.sh) has CMake write, which
# scripts/check-layers reads: one file for the whole build, none a target.
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)

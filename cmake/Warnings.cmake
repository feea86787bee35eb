# Warnings that every target of ours gets. An override with a wrong signature would compile
# and silently do nothing: every override says so, and a missing `override` is an error.
add_library(vrask_warnings INTERFACE)
target_compile_options(vrask_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override -Werror=suggest-override>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Werror=inconsistent-missing-override>)
# GCC warns of a class with a member of a type private to a file when the class is defined in a
# file other than the one compiled, since another file could define a class of that name too;
# in a batch every source is such a file, and the warning says nothing of use.
if(VRASK_UNITY)
  target_compile_options(vrask_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Every target compiles its sources in batches, one compiler run a batch: the headers, most of
# what compiling a source costs, are then read once a batch, and a build from nothing takes about
# a third of the time. A batch is a file of the build folder that includes its sources by their
# paths from the batch's own folder:
#
#   // batch 0 of vrask_core
#   #include "../../../../../src/core/Arena.cpp"
#   ...
#
# CMake's own unity build does the same, but names each source by its absolute path. The
# compiler's cache (ccache) keys a batch on its text before it runs the preprocessor, so a
# batch that names the clone's own folder never hits in another clone, and the cache must then
# preprocess every batch to find it. The path from the batch's own folder (a quoted include is
# looked for there first) is the same in every clone whose build folder sits at the same place
# within it.
#
# The repository's root is on no include path: a source that spelled a header from it
# ("src/battle/Battle.h") would pass by the layers scripts/check-layers keeps. The path is
# taken between the real folders (symbolic links resolved), as the system resolves "..".
# __FILE__ of a batched source still names it by its path within the repository: the batch's
# folder with its way up to the root is mapped away, as the compiler sees it (absolute, or
# relative to the build folder where the compiler's cache has made it so).
#
# A source stays on its own where a batch would change how it compiles, as in CMake's unity
# build: options, definitions or include folders of its own, SKIP_UNITY_BUILD_INCLUSION, and
# a source the build generates (it lies outside the repository, and names the build's folder).

set(VRASK_BATCH_SIZE 16 CACHE STRING "Sources a batch compiles together (VRASK_UNITY)")

# The targets of a folder and of every folder below it.
function(vrask_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vrask_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether a source of the target may share a batch with the others: a C++ source of the
# repository that compiles just as its target's others do.
function(vrask_batchable target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "\\$<")
    return()
  endif()
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE in_build)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE in_repository)
  if(in_build OR NOT in_repository)
    return()
  endif()
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
                   COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
    if(value AND NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Writes the target's batches and compiles them in place of the sources they include.
function(vrask_batch_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(alone "")
  set(batched "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    vrask_batchable(${target} "${path}" batchable)
    if(batchable)
      list(APPEND batched "${path}")
    else()
      list(APPEND alone "${source}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(batches "")
  set(batch_dir ${binary_dir}/batches/${target})
  file(MAKE_DIRECTORY ${batch_dir})
  file(REAL_PATH ${batch_dir} real_batch_dir)
  math(EXPR last "(${count} - 1) / ${VRASK_BATCH_SIZE}")
  foreach(number RANGE ${last})
    math(EXPR first "${number} * ${VRASK_BATCH_SIZE}")
    list(SUBLIST batched ${first} ${VRASK_BATCH_SIZE} members)
    set(includes "")
    foreach(member IN LISTS members)
      file(REAL_PATH ${member} member)
      cmake_path(RELATIVE_PATH member BASE_DIRECTORY ${real_batch_dir})
      string(APPEND includes "#include \"${member}\"\n")
    endforeach()
    set(batch ${batch_dir}/batch_${number}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "// batch ${number} of ${target} (cmake/Batches.cmake)\n${includes}")
    list(APPEND batches ${batch})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${alone} ${batches})
  file(REAL_PATH ${PROJECT_SOURCE_DIR} real_root)
  cmake_path(RELATIVE_PATH real_root BASE_DIRECTORY ${real_batch_dir} OUTPUT_VARIABLE up)
  cmake_path(RELATIVE_PATH batch_dir BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE relative_batch_dir)
  target_compile_options(${target} PRIVATE "-fmacro-prefix-map=${batch_dir}/${up}/="
                                           "-fmacro-prefix-map=${relative_batch_dir}/${up}/=")
endfunction()

# Batches the sources of every target of the project; called once, after every target is made.
function(vrask_batch_sources)
  if(NOT VRASK_UNITY)
    return()
  endif()
  vrask_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    vrask_batch_target(${target})
  endforeach()
endfunction()

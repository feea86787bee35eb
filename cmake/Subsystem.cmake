# vrask_subsystem(<name> [DEPS <lib>...] [PUBLIC_LIBS <lib>...])
# Makes the static library vrask_<name> from every source in src/<name>/.
# A new unit is a new file: no list to edit.
function(vrask_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_library(vrask_${name} STATIC ${sources})
  target_include_directories(vrask_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vrask_${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE vrask_warnings)
endfunction()

# vrask_test_suite(<folder> DEPS <lib>... [PARTS <part> <gtest filter>...])
# One test program per folder of tests/, every .cpp in it, run by ctest.
# PARTS splits the program's run into several ctest entries that run side by side: the entry
# test_<folder>.<part> runs the tests its filter names, and test_<folder> runs every test no
# part names, so each test still runs exactly once (a new test lands in test_<folder>).
function(vrask_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PARTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE ${ARG_DEPS} vrask_test_support GTest::gtest_main GTest::gmock vrask_warnings)
  # GCC takes `if (c) EXPECT_...;` for a dangling else: the test macros end in an if-else of
  # their own, which is what they are meant to do there.
  target_compile_options(test_${folder} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-else>)
  add_dependencies(test_${folder} forge_data)
  # ctest runs each program whole (or in its parts), its tests in a shuffled order (gtest prints
  # the seed; GTEST_RANDOM_SEED in the environment picks one): a test that leans on one run
  # before it, or leaves a global behind for the next, fails here. One process a program is also
  # far quicker than one a test. A single test: the program itself with --gtest_filter.
  set(parted "")
  while(ARG_PARTS)
    list(POP_FRONT ARG_PARTS part filter)
    if(NOT filter OR filter MATCHES "-")
      message(FATAL_ERROR "vrask_test_suite(${folder}): part ${part} needs a filter of the tests it runs")
    endif()
    vrask_add_test_entry(test_${folder}.${part} test_${folder} --gtest_filter=${filter})
    string(APPEND parted ":${filter}")
  endwhile()
  if(parted)
    string(SUBSTRING "${parted}" 1 -1 parted)
    vrask_add_test_entry(test_${folder} test_${folder} --gtest_filter=-${parted})
  else()
    vrask_add_test_entry(test_${folder} test_${folder})
  endif()
endfunction()

# One ctest entry of a test program. It keeps a processor busy: see VRASK_BUSY_TEST.
function(vrask_add_test_entry name program)
  add_test(NAME ${name} COMMAND ${program} --gtest_shuffle --gtest_brief=1 ${ARGN}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" FIXTURES_REQUIRED forged_data
    RESOURCE_GROUPS ${VRASK_BUSY_TEST})
endfunction()

# How the tests share the processors when ctest is given the resource file scripts/test
# writes, which counts four "processor" slots a processor: a test that keeps a processor busy
# takes four; a road whose programs run in real time (the game's frames come at its frame rate,
# a network battle lasts its minute), and so mostly wait on the clock, two; a test that waits
# on a chat server's time-outs and barely computes, one. Without the file (ctest by hand) only
# -j counts.
set(VRASK_BUSY_TEST "processor:4")
set(VRASK_HALF_BUSY_TEST "processor:2")
set(VRASK_WAITING_TEST "processor:1")

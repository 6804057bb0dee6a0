# The fuzz build (preset "fuzz"): clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Every source is instrumented for coverage; only the harnesses
# (setup_add_fuzzer, in the fuzz/ folders beside the tests) link libFuzzer's main. Each
# harness is a test of its own that fuzzes for SETUP_FUZZ_SECONDS, growing its corpus in
# the build folder from the seeds committed with it.
option(SETUP_FUZZ "Build the libFuzzer harnesses instead of the tests (clang only)" OFF)
set(SETUP_FUZZ_SECONDS 20 CACHE STRING "How long each harness fuzzes as a test, in seconds")

if(SETUP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SETUP_FUZZ needs clang++ (libFuzzer); the fuzz preset chooses it")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(SETUP_RUN_FUZZER "${PROJECT_SOURCE_DIR}/scripts/run-fuzzer.sh")

# setup_add_fuzzer(NAME SOURCES src... [LIBS lib...] [SEEDS dir...] [OPTIONS opt...])
#   Builds one harness and adds the test NAME that runs it; SEEDS are folders of inputs
#   that it starts from (read only), OPTIONS further libFuzzer options (-max_len=...).
#   Nothing outside the fuzz build.
function(setup_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS;OPTIONS" ${ARGN})
  if(NOT SETUP_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}
           COMMAND ${SETUP_RUN_FUZZER} $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/fuzz-work/${name}
                   ${SETUP_FUZZ_SECONDS} ${F_SEEDS} -- ${F_OPTIONS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

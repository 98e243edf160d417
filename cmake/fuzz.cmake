# Fuzz targets. libFuzzer needs clang; with another compiler the fuzz targets are skipped.
#
# A fuzzer only steers by the coverage of code built with coverage instrumentation. With
# TARNEL_FUZZ_COVERAGE (on by default) every target of the build made after this file is
# included is compiled with it, so each fuzz target sees the libraries it tests without a
# second, instrumented copy of them. The other programs and tests carry the counters but do not
# use them; that costs them little, but benchmarks would measure it, so a build with the
# benchmarks leaves it out unless asked.
set(fuzz_coverage_default ON)
if(TARNEL_BENCH)
  set(fuzz_coverage_default OFF)
endif()
option(TARNEL_FUZZ_COVERAGE "Build all code with the coverage instrumentation of the fuzzers"
       ${fuzz_coverage_default})
set(TARNEL_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND TARNEL_FUZZ_COVERAGE)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# add_fuzz_target(NAME SOURCES... LIBS ...) builds NAME and registers a bounded run of it
# (TARNEL_FUZZ_SECONDS) as a test.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${TARNEL_FUZZ_SECONDS} -rss_limit_mb=1024
                   -print_final_stats=1)
  # Started first by a parallel ctest, so that no fuzz run is left alone at the end.
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300 COST ${TARNEL_FUZZ_SECONDS})
endfunction()

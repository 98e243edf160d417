# libFuzzer needs clang. With another compiler the fuzz targets are skipped.
# add_fuzz_target(NAME SOURCES... LIBS ...) builds NAME and registers a bounded run
# of it (TARNEL_FUZZ_SECONDS, default 20) as a test.
set(TARNEL_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")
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
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

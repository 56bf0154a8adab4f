# The whole application at rest (device pages polling loopback units, the
# auto bench loop, the home page): a plain executable run by hand, not a
# Google Benchmark; the units come from the test fakes.
if(TARGET brelo_test_support)
  brelo_bench(bench_idle UI SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/idle_bench.cpp)
endif()

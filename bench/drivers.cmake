brelo_bench(bench_drivers SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/drivers_bench.cpp)

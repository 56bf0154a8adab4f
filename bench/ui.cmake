brelo_bench(bench_ui UI SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp)

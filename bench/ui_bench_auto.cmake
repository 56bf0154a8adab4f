# Runs after ui.cmake (the list of bench files is sorted), which makes bench_ui.
target_sources(bench_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench_auto_bench.cpp)

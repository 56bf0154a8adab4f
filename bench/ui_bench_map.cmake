target_sources(bench_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench_map_bench.cpp)

brelo_bench(bench_layout_storage SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_storage_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.h)

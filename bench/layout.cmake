brelo_bench(bench_layout SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/bench_layout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_recover.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generators_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_review_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_kit_import_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.h)

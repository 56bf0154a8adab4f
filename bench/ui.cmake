brelo_bench(bench_ui UI SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/control_panel_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command_library_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.cpp ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.h ${CMAKE_CURRENT_SOURCE_DIR}/bench_events.h)

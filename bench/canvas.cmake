# The control panel's canvas: page build and repaint, stream frame decode.
file(GLOB canvas_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/canvas/*.cpp)
brelo_bench(bench_canvas UI SOURCES ${canvas_bench_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.cpp ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.h)

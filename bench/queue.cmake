file(GLOB _q CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/queue/*.cpp)
brelo_bench(bench_queue SOURCES ${_q})

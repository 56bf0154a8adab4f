# bench_drivers: one source per device family under drivers/ (with their
# shared main.cpp), so a family adds its own file without touching another's.
file(GLOB bench_driver_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/drivers/*.cpp)
brelo_bench(bench_drivers SOURCES ${bench_driver_sources})

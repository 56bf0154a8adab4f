# Device-list exchange between machines: LAN sync and the web configuration server.
file(GLOB sync_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sync/*.cpp)
if(sync_bench_sources)
  brelo_bench(bench_sync SOURCES ${sync_bench_sources})
endif()

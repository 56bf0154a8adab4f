# The product's HTTP servers (MCP, web configuration, LAN sync receive) under
# hostile connection loads on loopback addresses; run inside a private
# network namespace (see the file's head).
file(GLOB http_server_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/http_server/*.cpp)
if(http_server_bench_sources)
  brelo_bench(bench_http_server SOURCES ${http_server_bench_sources})
endif()

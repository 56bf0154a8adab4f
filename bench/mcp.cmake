# The MCP endpoint over loopback HTTP: round trips and parallel clients.
file(GLOB mcp_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mcp/*.cpp)
if(mcp_bench_sources)
  brelo_bench(bench_mcp SOURCES ${mcp_bench_sources})
endif()

# The MCP endpoint over loopback HTTP (round trips, parallel clients) and the
# in-process floor of a layout read through the bridge.
file(GLOB mcp_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/mcp/*.cpp)
if(mcp_bench_sources)
  brelo_bench(bench_mcp SOURCES ${mcp_bench_sources}
    ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.cpp ${CMAKE_CURRENT_SOURCE_DIR}/layout_generator.h)
endif()

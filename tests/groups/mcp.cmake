# The MCP server core: JSON-RPC dispatch, registries, the per-device call
# chain, meta tools, composition and request bodies; no sockets.
brelo_test_group(test_mcp DIRS feature/mcp EXCLUDE feature/mcp/domains/kx7 feature/mcp/domains/scan)

brelo_test_group(test_mcp_kx7 DIRS feature/mcp/domains/kx7)

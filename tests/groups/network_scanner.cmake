# The network scanner's engine, controller and page logic, and the MCP scan
# tools that sweep and import with it; against loopback listeners.
brelo_test_group(test_network_scanner NET DIRS feature/tools/network_scanner feature/mcp/domains/scan
                 EXCLUDE feature/tools/network_scanner/ui)

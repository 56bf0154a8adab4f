brelo_test_group(test_network_scanner_pages UI NET DIRS feature/tools/network_scanner/ui feature/tools/ui)

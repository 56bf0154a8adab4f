brelo_test_group(test_kx7_kit_pages UI NET DIRS feature/devices/kx7/layout_kit_pages)

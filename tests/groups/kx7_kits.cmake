brelo_test_group(test_kx7_kits DIRS feature/devices/kx7/layout_kits)

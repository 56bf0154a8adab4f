brelo_test_group(test_kx7_pages UI DIRS feature/devices/kx7/ui)

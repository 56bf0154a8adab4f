brelo_test_group(test_kx204_pages UI NET DIRS feature/devices/kx204/ui)

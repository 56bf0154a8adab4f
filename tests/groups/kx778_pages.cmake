brelo_test_group(test_kx778_pages UI NET DIRS feature/devices/kx778/ui)

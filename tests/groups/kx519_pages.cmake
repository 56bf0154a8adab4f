brelo_test_group(test_kx519_pages UI NET DIRS feature/devices/kx519/ui)

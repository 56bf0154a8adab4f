brelo_test_group(test_kx222 NET DIRS feature/devices/kx222 EXCLUDE feature/devices/kx222/ui)
brelo_test_group(test_kx222_pages UI NET DIRS feature/devices/kx222/ui)

brelo_test_group(test_kx332 NET DIRS feature/devices/kx332 EXCLUDE feature/devices/kx332/ui)
brelo_test_group(test_kx332_pages UI NET DIRS feature/devices/kx332/ui)

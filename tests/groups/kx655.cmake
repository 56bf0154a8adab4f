brelo_test_group(test_kx655 NET DIRS feature/devices/kx655 EXCLUDE feature/devices/kx655/ui)
brelo_test_group(test_kx655_pages UI NET DIRS feature/devices/kx655/ui)

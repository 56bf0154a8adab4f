brelo_test_group(test_kx778 NET DIRS feature/devices/kx778 EXCLUDE feature/devices/kx778/ui)

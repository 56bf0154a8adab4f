brelo_test_group(test_kx204 NET DIRS feature/devices/kx204 EXCLUDE feature/devices/kx204/ui)

brelo_test_group(test_kx551 NET DIRS feature/devices/kx551 EXCLUDE feature/devices/kx551/ui)

brelo_test_group(test_kx799 NET DIRS feature/devices/kx799 EXCLUDE feature/devices/kx799/ui)

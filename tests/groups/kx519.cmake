brelo_test_group(test_kx519 NET DIRS feature/devices/kx519 EXCLUDE feature/devices/kx519/ui)

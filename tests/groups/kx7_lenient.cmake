brelo_test_group(test_kx7_lenient DIRS feature/devices/kx-7/persistence/lenient)

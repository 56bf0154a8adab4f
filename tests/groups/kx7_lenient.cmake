brelo_test_group(test_kx7_lenient DIRS feature/devices/kx7/persistence/lenient)

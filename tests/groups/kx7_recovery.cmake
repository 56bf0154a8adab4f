brelo_test_group(test_kx7_recovery DIRS feature/devices/kx7/persistence/recovery feature/devices/kx7/device)

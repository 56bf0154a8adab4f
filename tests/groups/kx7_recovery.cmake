brelo_test_group(test_kx7_recovery DIRS feature/devices/kx-7/persistence/recovery feature/devices/kx-7/device)

brelo_test_group(test_kx7_storage DIRS feature/devices/kx7/persistence/storage)

brelo_test_group(test_kx7_records DIRS feature/devices/kx7/models/records)

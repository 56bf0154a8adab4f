brelo_test_group(test_kx7_records DIRS feature/devices/kx-7/models/records)

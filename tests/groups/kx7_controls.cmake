brelo_test_group(test_kx7_controls UI DIRS feature/devices/kx-7/components services/stream)

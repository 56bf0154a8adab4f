brelo_test_group(test_kx7_controls UI DIRS feature/devices/kx7/components services/stream)

brelo_test_group(test_kx7_controls DIRS feature/devices/kx-7/components feature/devices/kx-7/stream)

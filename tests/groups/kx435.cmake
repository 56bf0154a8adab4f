brelo_test_group(test_kx435 NET DIRS feature/devices/kx435 feature/devices/kx702)

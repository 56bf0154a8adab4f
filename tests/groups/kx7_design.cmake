brelo_test_group(test_kx7_design DIRS feature/devices/kx7/design)

brelo_test_group(test_kx7_components DIRS feature/devices/kx7/models/components)

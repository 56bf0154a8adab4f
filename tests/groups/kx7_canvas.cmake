brelo_test_group(test_kx7_canvas UI DIRS feature/devices/kx7/editor)

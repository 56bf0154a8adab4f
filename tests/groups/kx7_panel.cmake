brelo_test_group(test_kx7_panel UI DIRS feature/devices/kx7/property_panel)

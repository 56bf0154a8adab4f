brelo_test_group(test_kx7_variables DIRS feature/devices/kx7/variables feature/devices/kx7/commands/templates)

brelo_test_group(test_kx7_variables DIRS feature/devices/kx-7/variables feature/devices/kx-7/commands/templates)

brelo_test_group(test_kx7_command_library UI DIRS feature/devices/kx7/command_library)

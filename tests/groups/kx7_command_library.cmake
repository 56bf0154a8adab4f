brelo_test_group(test_kx7_command_library UI DIRS feature/devices/kx-7/command_library)

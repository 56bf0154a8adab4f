brelo_test_group(test_kx7_command_editor UI DIRS feature/devices/kx7/command_editor)

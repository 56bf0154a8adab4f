brelo_test_group(test_kx7_queue DIRS feature/devices/kx7/commands/queue)

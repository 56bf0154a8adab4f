brelo_test_group(test_kx7_macros NET DIRS feature/devices/kx7/macros feature/devices/kx7/actions)

brelo_test_group(test_kx7_macros NET DIRS feature/devices/kx-7/macros feature/devices/kx-7/actions)

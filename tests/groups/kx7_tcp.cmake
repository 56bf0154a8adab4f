brelo_test_group(test_kx7_tcp DIRS feature/devices/kx7/connections/tcp)

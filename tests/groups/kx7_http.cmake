brelo_test_group(test_kx7_http DIRS feature/devices/kx7/connections/http)

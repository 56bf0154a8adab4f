brelo_test_group(test_kx7_http DIRS feature/devices/kx-7/connections/http)

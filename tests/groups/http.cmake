brelo_test_group(test_http DIRS services feature/devices/local_model)

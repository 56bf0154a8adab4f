brelo_test_group(test_data DIRS data)

brelo_test_group(test_common DIRS common/foundation common/async)

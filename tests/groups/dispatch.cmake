brelo_test_group(test_dispatch DIRS common/dispatch feature/devices/dispatch_stubs)

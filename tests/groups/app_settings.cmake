# The app settings page: the settings lock and its dialogs, single-device
# mode, the home layout choice and the MCP listen section against fake
# listeners (nothing binds a socket).
brelo_test_group(test_app_settings UI DIRS feature/app_settings)

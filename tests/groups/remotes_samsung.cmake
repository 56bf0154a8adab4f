# The Samsung TV remote: its channel words and key codes (pure).
brelo_test_group(test_remotes_samsung DIRS feature/devices/remotes/samsung EXCLUDE feature/devices/remotes/samsung/ui)

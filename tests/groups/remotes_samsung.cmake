# The Samsung TV remote: its channel words and key codes, and the channel
# client against a loopback TLS TV on 127.0.44.x port 8002.
brelo_test_group(test_remotes_samsung NET DIRS feature/devices/remotes/samsung EXCLUDE feature/devices/remotes/samsung/ui)
# The client test watches the channel's own pongs.
brelo_use_websockets(${CMAKE_CURRENT_SOURCE_DIR} feature/devices/remotes/samsung/samsung_tizen_client_test.cpp)
# The Samsung page offscreen against the same TV.
brelo_test_group(test_remotes_samsung_pages UI NET DIRS feature/devices/remotes/samsung/ui)

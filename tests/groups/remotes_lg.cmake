# The LG webOS TV remote: its SSAP words and key map, the client and the
# controller against a loopback TLS TV on 127.0.45.x port 3001.
brelo_test_group(test_remotes_lg NET DIRS feature/devices/remotes/lg EXCLUDE feature/devices/remotes/lg/ui)
# The client test watches the channel's own pongs.
brelo_use_websockets(${CMAKE_CURRENT_SOURCE_DIR} feature/devices/remotes/lg/lg_webos_client_test.cpp)
# The LG page offscreen against the same TV.
brelo_test_group(test_remotes_lg_pages UI NET DIRS feature/devices/remotes/lg/ui)

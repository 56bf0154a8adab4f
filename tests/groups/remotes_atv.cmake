# The Android TV remote: its protocol codec, client identity and the client
# against a loopback Android TV on 127.0.117.x ports 6466 and 6467.
brelo_test_group(test_remotes_atv NET DIRS feature/devices/remotes/atv)

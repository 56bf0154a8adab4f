# The Apple TV remote: OPACK, TLV8 and the pairing cryptography against their
# published vectors, the companion connection, client and controller against
# a loopback accessory on 127.0.114.x to 127.0.116.x, and the browse through
# the in-memory mDNS network.
brelo_test_group(test_remotes_appletv NET DIRS feature/devices/remotes/appletv EXCLUDE feature/devices/remotes/appletv/ui)
# The Apple TV page and its PIN dialog offscreen against the same accessory.
brelo_test_group(test_remotes_appletv_pages UI NET DIRS feature/devices/remotes/appletv/ui)

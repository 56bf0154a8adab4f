# LAN sync: the payload, discovery, the receive endpoint, the sender, the
# local sync page and a road test between two processes; every socket is on
# loopback.
brelo_test_group(test_lan_sync UI NET DIRS feature/lan_sync)

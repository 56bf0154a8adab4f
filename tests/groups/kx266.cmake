# The KX-266/KX-627 fabric driver: templates, replies, the port map and the
# status read against loopback fabric switches.
brelo_test_group(test_kx266 NET DIRS feature/devices/kx266 EXCLUDE feature/devices/kx266/ui)

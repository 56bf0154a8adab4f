# The KX-734 driver: parsing, the port model, the status read, the writes and
# the port editor's write path against loopback VLAN switches.
brelo_test_group(test_kx734 NET DIRS feature/devices/kx734 EXCLUDE feature/devices/kx734/ui)

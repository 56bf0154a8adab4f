# The KX-270 driver: page parsing, the port table and the status read of
# several switches against loopback form web interfaces.
brelo_test_group(test_kx270 NET DIRS feature/devices/kx270 EXCLUDE feature/devices/kx270/ui)

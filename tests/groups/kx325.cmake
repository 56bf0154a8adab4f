# The KX-325/KX-254 PoE switch router: page parsing, masks and routing.
brelo_test_group(test_kx325 DIRS feature/devices/kx325 EXCLUDE feature/devices/kx325/ui)

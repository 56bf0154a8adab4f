# The KX-325/KX-254 PoE switch router: page parsing, masks, routing and the
# poll and writes against loopback switches on port 80.
brelo_test_group(test_kx325 NET DIRS feature/devices/kx325 EXCLUDE feature/devices/kx325/ui)
# The router's pages and dialogs, offscreen, over loopback switches.
brelo_test_group(test_kx325_pages UI NET DIRS feature/devices/kx325/ui)

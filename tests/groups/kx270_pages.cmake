# The KX-270 main page, its tabs and its editors, clicked offscreen against loopback switches.
brelo_test_group(test_kx270_pages UI NET DIRS feature/devices/kx270/ui)

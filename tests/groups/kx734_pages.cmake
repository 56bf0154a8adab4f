# The KX-734 main page and its tabs, clicked offscreen against loopback switches.
brelo_test_group(test_kx734_pages UI NET DIRS feature/devices/kx734/ui)

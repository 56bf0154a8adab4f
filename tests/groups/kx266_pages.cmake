# The fabric main page and its tabs, clicked offscreen against loopback fabric switches.
brelo_test_group(test_kx266_pages UI NET DIRS feature/devices/kx266/ui)

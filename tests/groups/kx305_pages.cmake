# The KX-305 pages and dialogs, clicked offscreen against the loopback controller.
brelo_test_group(test_kx305_pages UI NET DIRS feature/devices/kx305/ui)

# The KX-574/KX-371 audio matrix mixer: status reading, command texts, the
# number-box rules and the page controllers, against loopback mixers.
brelo_test_group(test_kx371 NET DIRS feature/devices/kx371 EXCLUDE feature/devices/kx371/ui)
# The mixer pages and dialogs, clicked offscreen against loopback mixers.
brelo_test_group(test_kx371_pages UI NET DIRS feature/devices/kx371/ui)

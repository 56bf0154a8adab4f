brelo_test_group(test_kx579 NET DIRS feature/devices/kx579 EXCLUDE feature/devices/kx579/ui)
brelo_test_group(test_kx579_pages UI NET DIRS feature/devices/kx579/ui)

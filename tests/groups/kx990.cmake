brelo_test_group(test_kx990 NET DIRS feature/devices/kx990 EXCLUDE feature/devices/kx990/ui)
brelo_test_group(test_kx990_pages UI NET DIRS feature/devices/kx990/ui)

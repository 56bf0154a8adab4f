brelo_test_group(test_kx586 NET DIRS feature/devices/kx586 EXCLUDE feature/devices/kx586/ui)
brelo_test_group(test_kx586_pages UI NET DIRS feature/devices/kx586/ui)

brelo_test_group(test_kx551 NET DIRS feature/devices/kx551 EXCLUDE feature/devices/kx551/ui)
brelo_test_group(test_kx551_pages UI NET DIRS feature/devices/kx551/ui)

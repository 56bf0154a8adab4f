brelo_test_group(test_kx965 NET DIRS feature/devices/kx965 EXCLUDE feature/devices/kx965/ui)

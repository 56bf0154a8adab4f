brelo_test_group(test_kx579 NET DIRS feature/devices/kx579 EXCLUDE feature/devices/kx579/ui)

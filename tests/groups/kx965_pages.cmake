brelo_test_group(test_kx965_pages UI NET DIRS feature/devices/kx965/ui)

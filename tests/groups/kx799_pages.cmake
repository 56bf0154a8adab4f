brelo_test_group(test_kx799_pages UI NET DIRS feature/devices/kx799/ui)

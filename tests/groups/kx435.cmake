brelo_test_group(test_kx435 NET DIRS feature/devices/kx435 feature/devices/kx702
  EXCLUDE feature/devices/kx435/ui feature/devices/kx702/ui)
brelo_test_group(test_kx435_pages UI NET DIRS feature/devices/kx435/ui feature/devices/kx702/ui)

# The KX-709/KX-834 endpoint driver: codec, Telnet, queue and listener against
# loopback units on their real ports (so it takes its turn with the network groups).
brelo_test_group(test_kx709 NET DIRS feature/devices/kx709 EXCLUDE feature/devices/kx709/ui)
brelo_test_group(test_kx709_pages UI NET DIRS feature/devices/kx709/ui)

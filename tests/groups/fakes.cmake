# The shared base of the device fakes: several loopback addresses, the
# request log, stall, drop and reboot.
brelo_test_group(test_fakes NET DIRS fakes_selftest)

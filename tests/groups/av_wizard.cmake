# The provisioning wizard's controller, headless against the loopback fakes.
brelo_test_group(test_av_wizard NET DIRS feature/tools/av_bulk_provision/wizard)

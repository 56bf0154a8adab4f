# The provisioning wizard's pages and cards, offscreen.
brelo_test_group(test_av_wizard_pages UI NET DIRS feature/tools/av_bulk_provision/ui)

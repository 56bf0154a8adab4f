# The Dante controller: models, route sheets, the ARC client against loopback
# devices, the applier, discovery, the session store and the device; its page
# offscreen.
brelo_test_group(test_remotes_dante NET DIRS feature/devices/remotes/dante EXCLUDE feature/devices/remotes/dante/ui)
brelo_test_group(test_remotes_dante_pages UI NET DIRS feature/devices/remotes/dante/ui)

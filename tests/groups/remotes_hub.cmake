# The remote hub: membership store, controller pool, reachability (loopback
# listeners on 127.0.100.x to 127.0.105.x at the models' ports), send service
# and settings.
brelo_test_group(test_remotes_hub NET DIRS feature/devices/remotes/hub EXCLUDE feature/devices/remotes/hub/ui)
# The hub page, its dialogs and group sheets, offscreen.
brelo_test_group(test_remotes_hub_pages UI NET DIRS feature/devices/remotes/hub/ui)

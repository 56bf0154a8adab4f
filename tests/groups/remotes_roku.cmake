# The Roku remote: the ECP client, controller, device and pad settings
# against a loopback ECP fake on port 8060 of 127.0.43.x.
brelo_test_group(test_remotes_roku NET DIRS feature/devices/remotes/roku EXCLUDE feature/devices/remotes/roku/ui)
# The Roku page, its pads and sheets, offscreen against the same fake.
brelo_test_group(test_remotes_roku_pages UI NET DIRS feature/devices/remotes/roku/ui)

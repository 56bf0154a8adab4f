# The IP decoders: their CGI client, models, presets, stored settings, the
# scene page's state and the two authenticated transports against a loopback
# decoder fake on port 80 of 127.0.190.x to 127.0.193.x.
brelo_test_group(test_remotes_vorrin NET DIRS feature/devices/remotes/vorrin_decoder_cgi
  feature/devices/remotes/vorrin4716 feature/devices/remotes/vorrin857
  EXCLUDE feature/devices/remotes/vorrin_decoder_cgi/ui)
# The decoder scene page, its menu, dialogs and presets pages, offscreen
# against the same fake on 127.0.194.x.
brelo_test_group(test_remotes_vorrin_pages UI NET DIRS feature/devices/remotes/vorrin_decoder_cgi/ui)

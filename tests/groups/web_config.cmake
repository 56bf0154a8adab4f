# The web configuration server and the raw configuration exchange against a
# real store; servers bind loopback ports the tests pick.
brelo_test_group(test_web_config DIRS feature/web_config feature/app_settings/raw_config
  EXCLUDE feature/web_config/ui)
# Their pages as widgets, offscreen.
brelo_test_group(test_web_config_pages UI DIRS feature/web_config/ui)

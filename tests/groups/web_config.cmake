# The web configuration server and the raw configuration exchange against a
# real store; servers bind loopback ports the tests pick.
brelo_test_group(test_web_config DIRS feature/web_config feature/app_settings/raw_config)

# The embedded HTTP server base against raw loopback clients (ports the tests
# pick, so no device-port lock).
brelo_test_group(test_http_server DIRS services/http_server)

brelo_test_group(test_http NET DIRS services feature/devices/local_model EXCLUDE services/http_server services/mvtp services/net services/stream)

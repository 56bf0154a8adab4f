brelo_test_group(test_sockets NET DIRS common/sockets services/mvtp services/net)

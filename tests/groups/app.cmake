brelo_test_group(test_app UI NET DIRS app)

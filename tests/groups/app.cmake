brelo_test_group(test_app UI DIRS app)

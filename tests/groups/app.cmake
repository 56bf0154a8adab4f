brelo_test_group(test_app UI NET DIRS app)
# The termination test starts the application itself.
target_compile_definitions(test_app PRIVATE BRELO_APP_EXECUTABLE="$<TARGET_FILE:brelo>")
add_dependencies(test_app brelo)

# The include check must pass a tree that points down and fail a bad include.
add_test(NAME check_layers_selftest COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers-test)

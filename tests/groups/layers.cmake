# The include check must pass a tree that points down and fail a bad include.
add_test(NAME check_layers_selftest COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers-test)
# The icon-text check must pass glyphs of the icon font and fail a text-font icon.
add_test(NAME check_icon_text_selftest COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-icon-text-test)

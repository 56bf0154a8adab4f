brelo_test_group(test_shell UI NET DIRS widgets/shell ui ui_pages routes feature/home_list feature/product_list feature/demo feature/devices/shell_pages)

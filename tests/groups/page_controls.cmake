brelo_test_group(test_page_controls UI DIRS widgets/page_controls)

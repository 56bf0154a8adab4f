# The page gallery: every page and dialog drawn offscreen into build/gallery/.
brelo_test_group(test_gallery UI DIRS gallery)
set_tests_properties(test_gallery PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;BRELO_GALLERY_DIR=${CMAKE_BINARY_DIR}/gallery")

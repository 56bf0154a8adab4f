# Every fuzz target's body over every stored input of its corpus
# (tests/fuzz/corpus/<target>/), without the fuzzer: found faults stay found.
brelo_test_group(test_fuzz_corpus DIRS fuzz)
set_tests_properties(test_fuzz_corpus PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRELO_FUZZ_CORPUS=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")

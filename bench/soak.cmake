# soak_links: the persistent-connection clients against loopback fakes that
# drop, stall, flood and reboot at random, for a given time; run by hand
# (usage at the head of soak/soak_links.cpp), not a benchmark and not a test.
if(TARGET brelo_test_support)
  add_executable(soak_links ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak_links.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak_kinds.cpp ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak_link.h)
  target_include_directories(soak_links PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(soak_links PRIVATE brelo_core brelo_test_support)
  set_target_properties(soak_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endif()

# Destination host names that resolve to any-addresses. The names come from a
# hosts file of the build tree, bind-mounted over /etc/hosts in a private mount
# namespace that only this group's process sees; where the namespace cannot be
# made the test fails rather than skips.
set(brelo_hostnames_file ${CMAKE_CURRENT_BINARY_DIR}/hostnames_test.hosts)
file(WRITE ${brelo_hostnames_file}
  "127.0.0.1 localhost\n"
  "::1 localhost\n"
  "0.0.0.0 anyhost.test\n"
  ":: anyhost6.test\n"
  "::ffff:0.0.0.0 mappedhost.test\n"
  "127.0.0.1 mixedhost.test\n"
  "0.0.0.0 mixedhost.test\n"
  "127.0.0.1 loophost.test\n")
file(GLOB_RECURSE brelo_hostnames_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/common/hostnames/*.cpp)
add_executable(test_hostnames ${brelo_hostnames_sources} support/test_main.cpp)
target_link_libraries(test_hostnames PRIVATE brelo_test_support)
target_precompile_headers(test_hostnames REUSE_FROM brelo_test_support)
set_property(GLOBAL APPEND PROPERTY BRELO_TEST_TARGETS test_hostnames)
add_test(NAME test_hostnames
  COMMAND unshare --mount sh -c "mount --bind \"$0\" /etc/hosts && exec \"$1\" --gtest_brief=1"
          ${brelo_hostnames_file} $<TARGET_FILE:test_hostnames>)
set_tests_properties(test_hostnames PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
  RESOURCE_LOCK loopback_device_ports)

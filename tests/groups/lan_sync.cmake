# LAN sync: the payload, discovery, the receive endpoint, the sender, the
# local sync page and a road test between two processes; every socket is on
# loopback.
brelo_test_group(test_lan_sync UI NET DIRS feature/lan_sync)
# The second installation of the road test, beside the test executable.
add_executable(lan_sync_peer lan_sync_peer/lan_sync_peer.cpp)
target_link_libraries(lan_sync_peer PRIVATE brelo_core)
target_precompile_headers(lan_sync_peer REUSE_FROM brelo_test_support)
target_link_libraries(lan_sync_peer PRIVATE brelo_test_support)
add_dependencies(test_lan_sync lan_sync_peer)

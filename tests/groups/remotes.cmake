# The remote framework: controller contract and lifecycle, pairing store,
# error texts, Wake-on-LAN and the TLS WebSocket transport against a loopback
# TV fake on 127.0.40.x (binds the Wake-on-LAN ports 9 and 7 there).
brelo_test_group(test_remotes NET DIRS feature/devices/remotes/framework feature/devices/remotes/discovery)
brelo_use_websockets(${CMAKE_CURRENT_SOURCE_DIR}
  fakes/tv_web_socket_fake.cpp feature/devices/remotes/framework/tv_web_socket_test.cpp)
# The remote page frame, the pairing coach and the pads, offscreen.
brelo_test_group(test_remotes_pages UI NET DIRS feature/devices/remotes/ui)

brelo_bench(bench_remotes SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/remotes/tv_web_socket_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/remotes/roku_ecp_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/remotes/vorrin_decoder_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/remotes/companion_bench.cpp)
brelo_use_websockets(${CMAKE_CURRENT_SOURCE_DIR} remotes/tv_web_socket_bench.cpp)

brelo_bench(bench_transport SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/transport_bench.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/transport/network_scanner_bench.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/transport/shared_http_bench.cpp)

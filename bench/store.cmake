brelo_bench(bench_store SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/store_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/provision_job_persist_bench.cpp
                          ${CMAKE_CURRENT_SOURCE_DIR}/provision_dry_run_bench.cpp
                          ${CMAKE_CURRENT_SOURCE_DIR}/provision_port_count_bench.cpp)
brelo_bench(bench_startup UI SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup_bench.cpp)
# The start-up bench seeds its store from the product catalogue beside the
# executables: the assets come with it.
add_dependencies(bench_startup brelo_assets)

brelo_test_group(test_sockets NET DIRS common/sockets feature/tools/av_bulk_provision)

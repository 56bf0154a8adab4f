brelo_test_group(test_av_bulk_provision NET DIRS feature/tools/av_bulk_provision
  EXCLUDE feature/tools/av_bulk_provision/wizard feature/tools/av_bulk_provision/ui)

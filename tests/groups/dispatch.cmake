brelo_test_group(test_dispatch NET DIRS common/dispatch feature/devices/dispatch_stubs feature/devices/remotes
  EXCLUDE feature/devices/remotes/framework feature/devices/remotes/discovery feature/devices/remotes/ui
  feature/devices/remotes/roku feature/devices/remotes/samsung feature/devices/remotes/lg
  feature/devices/remotes/dante feature/devices/remotes/vorrin_decoder_cgi feature/devices/remotes/vorrin4716
  feature/devices/remotes/vorrin857 feature/devices/remotes/atv feature/devices/remotes/tcl
  feature/devices/remotes/appletv feature/devices/remotes/hub)

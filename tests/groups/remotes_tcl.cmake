# The TCL remote: LAN frames and cipher, ADB wire and key, parsers, the LAN,
# ADB and discovery clients and the controller against loopback peers on
# 127.0.118.x, 127.0.119.x and 127.0.124.x (ports 6553, 5555, 6537).
brelo_test_group(test_remotes_tcl NET DIRS feature/devices/remotes/tcl EXCLUDE feature/devices/remotes/tcl/ui)
# The TCL and Google TV page, its sheets and the pairing-code dialog,
# offscreen, against loopback peers on 127.0.126.x.
brelo_test_group(test_remotes_tcl_pages UI NET DIRS feature/devices/remotes/tcl/ui)

# The KX-305 matrix and video-wall controller: KXY builders and parsers,
# enrichment, demo data and the Telnet session against a loopback controller.
brelo_test_group(test_kx305 NET DIRS feature/devices/kx305 EXCLUDE feature/devices/kx305/ui)

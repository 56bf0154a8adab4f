# The shared device-page controls and the shared widgets under them (every
# test under tests/widgets/ but the shell's); the preset dialogs talk to a
# loopback HTTP fake on port 80, so the group takes the device-port lock.
brelo_test_group(test_page_controls UI NET DIRS widgets EXCLUDE widgets/shell)

# The device add and edit pages: controllers, the user-lock editor, the member
# picker and an offscreen walk through the real window; "Test" reaches only
# loopback listeners on ports the tests pick.
brelo_test_group(test_add_edit UI DIRS feature/add_edit)

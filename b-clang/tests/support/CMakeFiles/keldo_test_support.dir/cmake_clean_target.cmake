file(REMOVE_RECURSE
  "libkeldo_test_support.a"
)

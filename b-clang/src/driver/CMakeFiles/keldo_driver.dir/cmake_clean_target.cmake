file(REMOVE_RECURSE
  "libkeldo_driver.a"
)

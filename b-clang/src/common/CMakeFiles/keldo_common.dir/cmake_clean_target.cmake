file(REMOVE_RECURSE
  "libkeldo_common.a"
)

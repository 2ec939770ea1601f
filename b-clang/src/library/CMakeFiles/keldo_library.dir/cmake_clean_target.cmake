file(REMOVE_RECURSE
  "libkeldo.a"
)

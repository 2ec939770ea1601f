file(REMOVE_RECURSE
  "libkeldo_decoder.a"
)

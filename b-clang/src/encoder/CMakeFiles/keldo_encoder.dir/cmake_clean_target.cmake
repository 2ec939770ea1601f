file(REMOVE_RECURSE
  "libkeldo_encoder.a"
)

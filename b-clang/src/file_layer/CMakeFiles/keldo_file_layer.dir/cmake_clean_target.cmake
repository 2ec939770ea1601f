file(REMOVE_RECURSE
  "libkeldo_file_layer.a"
)

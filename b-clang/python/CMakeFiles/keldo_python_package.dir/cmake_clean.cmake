file(REMOVE_RECURSE
  "CMakeFiles/keldo_python_package"
  "wheel.stamp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/keldo_python_package.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

file(REMOVE_RECURSE
  "CMakeFiles/keldo_manual_pages"
  "keldo-pack.1.gz"
  "keldo.1.gz"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/keldo_manual_pages.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

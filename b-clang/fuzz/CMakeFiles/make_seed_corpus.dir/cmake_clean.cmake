file(REMOVE_RECURSE
  "CMakeFiles/make_seed_corpus.dir/make_seed_corpus.cpp.o"
  "CMakeFiles/make_seed_corpus.dir/make_seed_corpus.cpp.o.d"
  "make_seed_corpus"
  "make_seed_corpus.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/make_seed_corpus.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()

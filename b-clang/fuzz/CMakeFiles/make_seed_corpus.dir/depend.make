# Empty dependencies file for make_seed_corpus.
# This may be replaced when dependencies are built.

# CMake generated Testfile for 
# Source directory: /work/main/fuzz
# Build directory: /work/main/b-clang/fuzz
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[fuzz_seed_corpus]=] "/work/main/b-clang/fuzz/make_seed_corpus" "/work/main/b-clang/fuzz/seed_corpus")
set_tests_properties([=[fuzz_seed_corpus]=] PROPERTIES  FIXTURES_SETUP "seed_corpus" _BACKTRACE_TRIPLES "/work/main/fuzz/CMakeLists.txt;12;add_test;/work/main/fuzz/CMakeLists.txt;0;")
add_test([=[fuzz_replay_expand_stream]=] "/work/main/b-clang/fuzz/fuzz_expand_stream" "-runs=0" "/work/main/b-clang/fuzz/seed_corpus/expand_stream")
set_tests_properties([=[fuzz_replay_expand_stream]=] PROPERTIES  FIXTURES_REQUIRED "seed_corpus" _BACKTRACE_TRIPLES "/work/main/fuzz/CMakeLists.txt;23;add_test;/work/main/fuzz/CMakeLists.txt;0;")
add_test([=[fuzz_replay_decode_file_image]=] "/work/main/b-clang/fuzz/fuzz_decode_file_image" "-runs=0" "/work/main/b-clang/fuzz/seed_corpus/decode_file_image")
set_tests_properties([=[fuzz_replay_decode_file_image]=] PROPERTIES  FIXTURES_REQUIRED "seed_corpus" _BACKTRACE_TRIPLES "/work/main/fuzz/CMakeLists.txt;23;add_test;/work/main/fuzz/CMakeLists.txt;0;")
add_test([=[fuzz_replay_round_trip]=] "/work/main/b-clang/fuzz/fuzz_round_trip" "-runs=0" "/work/main/b-clang/fuzz/seed_corpus/round_trip")
set_tests_properties([=[fuzz_replay_round_trip]=] PROPERTIES  FIXTURES_REQUIRED "seed_corpus" _BACKTRACE_TRIPLES "/work/main/fuzz/CMakeLists.txt;23;add_test;/work/main/fuzz/CMakeLists.txt;0;")

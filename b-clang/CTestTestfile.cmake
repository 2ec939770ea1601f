# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/b-clang
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src")
subdirs("python")
subdirs("docs/man")
subdirs("tests")
subdirs("examples")
subdirs("fuzz")
subdirs("bench")

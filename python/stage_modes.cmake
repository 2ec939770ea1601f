# SPDX-License-Identifier: MIT
# Run on the staged package (STAGE) before its wheel is built: the wheel records each file's mode,
# which would otherwise be the checkout's and the umask's. Its files are rw-r--r--, the shared
# library rwxr-xr-x.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${STAGE}/*)
file(CHMOD ${files} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(GLOB libraries ${STAGE}/keldo/libkeldo.so.* ${STAGE}/keldo/*.dll)
file(CHMOD ${libraries} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# SPDX-License-Identifier: MIT
# The release, as the build names it; the library inside the package must be the same one.
__version__ = "1.0.0"

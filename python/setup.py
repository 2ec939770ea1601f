# SPDX-License-Identifier: MIT
"""The wheel carries a shared library, so it is for one platform and its files go where such a
package's go (platlib); yet it holds no extension module, so any Python 3 of that platform takes it:
its tag is py3-none-PLATFORM."""

import os
import re
from pathlib import Path

from setuptools import setup
from setuptools.dist import Distribution
from wheel.bdist_wheel import bdist_wheel


class WithSharedLibrary(Distribution):
    def has_ext_modules(self):
        return True


class AnyPython3Wheel(bdist_wheel):
    def get_tag(self):
        return "py3", "none", super().get_tag()[2]


# The files this build writes get the same modes whatever the umask it was started with, since the
# wheel records them (those it copies keep the modes CMake gave the staged package).
os.umask(0o022)

# Read, not imported: importing the package loads a library that may be another platform's.
VERSION = re.search(r'__version__ = "([^"]+)"', (Path(__file__).parent / "keldo" / "_version.py").read_text())[1]

setup(
    version=VERSION,
    packages=["keldo"],
    package_data={"keldo": ["py.typed", "libkeldo.so.1", "keldo.dll"]},
    distclass=WithSharedLibrary,
    cmdclass={"bdist_wheel": AnyPython3Wheel},
)

# SPDX-License-Identifier: MIT
"""How a call ends: the statuses of keldo.h, and the exceptions that carry them."""

import enum
from typing import Optional


class Status(enum.IntEnum):
    """How a call of the library ended: keldo.h's keldo_status, by name and value
    (Status.NOT_COMPRESSED_ELF is KELDO_NOT_COMPRESSED_ELF, 3)."""

    OK = 0
    FILE_TOO_SMALL = 1
    FILE_TOO_BIG = 2
    NOT_COMPRESSED_ELF = 3
    COMPRESSED_TRUNCATED = 4
    DECODED_TOO_BIG = 5
    COMPRESSED_CORRUPT = 6
    NOT_DECODED_ELF = 7
    PACKED_TOO_BIG = 8
    MEMORY_ERROR = 9
    INTERNAL_ERROR = 10
    INVALID_ARGUMENT = 11
    PACKED_LARGER_THAN_ORIGINAL = 12
    FILE_READ_ERROR = 13

    # Its name where a script prints it (an IntEnum would print the number).
    def __str__(self) -> str:
        return self.name


class Error(ValueError):
    """A call refused: `status` says why, and str(error) is the tools' message for it, exactly as
    keldo and keldo-pack print it (for example "File too small"). `file` names the input at fault by
    its parameter: "original" or "decoded" for pack, "data" for decode, None for a fault of the call
    itself (memory, the self-check)."""

    def __init__(self, status: Status, message: str, file: Optional[str] = None) -> None:
        super().__init__(message)
        self.status = status
        self.file = file

    # Rebuilt whole where it is unpickled, as when it comes back from a process of a pool, with what
    # a script added to it (notes, attributes).
    def __reduce__(self):
        return type(self), (self.status, str(self), self.file), self.__dict__


class OutOfMemoryError(Error, MemoryError):
    """Status.MEMORY_ERROR: the memory for the call could not be had. A keldo.Error that is also a
    MemoryError, so that either handler catches it."""


# Shown as keldo.Status and keldo.Error, where a script meets them.
for _public in (Status, Error, OutOfMemoryError):
    _public.__module__ = "keldo"

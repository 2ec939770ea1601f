// The same program built as C++: keldo.h gives its functions C linkage for C++ callers.
#include "round_trip.c"

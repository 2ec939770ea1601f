/* SPDX-License-Identifier: MIT */
/* The release of KELDO that this header belongs to, as the build of release 1.0.0 made it. */
#ifndef KELDO_KELDO_VERSION_H
#define KELDO_KELDO_VERSION_H

#define KELDO_VERSION_MAJOR 1
#define KELDO_VERSION_MINOR 0
#define KELDO_VERSION_PATCH 0
#define KELDO_VERSION_STRING "1.0.0"
/* major * 10000 + minor * 100 + patch, as keldo_version_number() gives it for the library. */
#define KELDO_VERSION_NUMBER (KELDO_VERSION_MAJOR * 10000 + KELDO_VERSION_MINOR * 100 + KELDO_VERSION_PATCH)

#endif

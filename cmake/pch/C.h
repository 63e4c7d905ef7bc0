/* The C sources' share of the precompiled headers: the C files of the
   Qt-linked targets (their version notes, embedded files) are small, and
   their targets need a header of each language they compile. */
#pragma once

#include <stddef.h>

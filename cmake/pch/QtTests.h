// The test programs' precompiled headers: the Qt set and GoogleTest.
#pragma once

#include "Qt.h"

#include <gtest/gtest.h>

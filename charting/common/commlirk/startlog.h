#pragma once
// The start log, declared with the link's other exports.
#include "QnCommLirk.h"

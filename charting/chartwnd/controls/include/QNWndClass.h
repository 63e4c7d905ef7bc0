#pragma once
// The window classes of the chart's pop-ups: registered once per process
// with the layer's default procedure, the standard arrow and the
// tip-background brush.
#include "platform/wintypes.h"

// Registers the class unless it exists; throws CResourceException* when
// that fails.
void QNRegisterPopupClass(const char* name, UINT classStyle);

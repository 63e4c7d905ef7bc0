#pragma once
// The engine's input controls, for the class table.
#include "Check.h"
#include "ScrollBar.h"
#include "Edit.h"
#include "Combo.h"
#include "Popup.h"

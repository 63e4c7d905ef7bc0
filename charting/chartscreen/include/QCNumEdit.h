#pragma once
// The chart screen's numeric edit CQNNumEdit and its spin CQNNumSpin: the
// chart window library's source built plain. The edit filters typing,
// writes values with its decimals, clamps to its range when it loses the
// focus and steps in magnitude-dependent increments; the spin turns arrow
// clicks into steps. No notice of its own is sent and no message is shown:
// dialogs read the value when they need it. Both classes stay inside the
// chart screen library.
#if defined(QN_NUMEDIT_PLAIN) && !QN_NUMEDIT_PLAIN
#error "the chart window's numeric edit was included before the chart screen's"
#endif
#define QN_NUMEDIT_PLAIN 1
#include "QNNumEdit.h"

// Classes of the chart screen library that hold these controls stay inside
// the library as well.
#define QCCHART_LOCAL QN_CHART_HIDDEN

// The chart screen's build of the numeric edit and spin: one source with
// the chart window library's, without its registered messages.
#include "QCNumEdit.h"

#include "../../chartwnd/controls/QNNumEdit.cpp"

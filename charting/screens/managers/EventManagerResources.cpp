// The event manager's resources: its script and the tool bar's faces.
#include "platform/resource.h"

extern "C" const unsigned char qneventmanager_rc[], event_toolbar_bmp[];
extern "C" const size_t qneventmanager_rc_size, event_toolbar_bmp_size;
QN_REGISTER_RESOURCE("QNEventManager", "RC", 1, qneventmanager_rc, qneventmanager_rc_size);
QN_REGISTER_RESOURCE("QNEventManager", "BITMAP", 4002, event_toolbar_bmp, event_toolbar_bmp_size);

// The alert manager's resources: its script, the tool bar's faces and the
// notifier's skin.
#include "platform/resource.h"

extern "C" const unsigned char qnalertmanager_rc[], alert_toolbar_bmp[], notifier_skin_bmp[];
extern "C" const size_t qnalertmanager_rc_size, alert_toolbar_bmp_size, notifier_skin_bmp_size;
QN_REGISTER_RESOURCE("QNAlertManager", "RC", 1, qnalertmanager_rc, qnalertmanager_rc_size);
QN_REGISTER_RESOURCE("QNAlertManager", "BITMAP", 4502, alert_toolbar_bmp, alert_toolbar_bmp_size);
QN_REGISTER_RESOURCE("QNAlertManager", "BITMAP", 4505, notifier_skin_bmp, notifier_skin_bmp_size);

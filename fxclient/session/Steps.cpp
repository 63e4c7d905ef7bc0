// First versions of the session's steps that the start of the main frame,
// the agreement screen and the time-information reset bring.
#include "zb_cim/Manager.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

namespace zb_cim::steps {

void CheckNewUpmover() {}
void CreateUserFolders() {}
void InstallSysGroupFiles() {}
// Without an agreement screen the attempt cannot be taken as accepted.
int ShowAgreement() { return -1; }
void OnTimeInfoReset(const TRHeader&, const char*) {}
bool OnStartupNotice(const TRHeader&, const char*) { return false; }
int StartMainFrame() { return 0; }

}  // namespace zb_cim::steps

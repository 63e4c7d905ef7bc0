// A manager screen of the log library: the event manager takes the log
// records (CallFunction 10 with the record text), the alert manager the
// alert records; each record's message shows as one line of its list.
#include "QNWinIF.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"

extern "C" const unsigned char manager_rc[];
extern "C" const size_t manager_rc_size;
QN_REGISTER_RESOURCE(QN_MANAGER_MODULE, "RC", 1, manager_rc, manager_rc_size);

namespace {

constexpr UINT kList = 1001;

class ManagerScreen : public CQNBaseDlg {
 public:
  explicit ManagerScreen(CWnd* parent) : CQNBaseDlg(100, parent) {}

  BOOL OnInitDialog() override {
    CQNBaseDlg::OnInitDialog();
    AddLayoutCtrl(kList, 0, 0, 1, 1);
    return TRUE;
  }

  BOOL CallFunction(int code, CString text, int, UINT, LPARAM) override {
    if (code != 10) return FALSE;
    // Fields end with "|^^|": kind, message, source, line, time.
    const int first = text.Find("|^^|");
    const int second = first < 0 ? -1 : text.Find("|^^|", first + 4);
    CString message = first < 0 ? text : second < 0 ? text.Mid(first + 4) : text.Mid(first + 4, second - first - 4);
    if (auto* list = static_cast<CListBox*>(GetDlgItem(kList))) list->AddString(message);
    return TRUE;
  }
};

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT mode, CMapStringToString* values, UINT show) {
  AfxResourceModule scope(QN_MANAGER_MODULE, 0);
  auto* screen = new ManagerScreen(parent);
  if (!screen->CreateWnd(mode, values, show)) {
    delete screen;
    return nullptr;
  }
  return screen;
}

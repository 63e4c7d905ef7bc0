// The handlers of the other list screens: the execution screen 2160 opened
// for the execution of the selected row, the two-market screen 2190's
// inquiry of the market page shown, and the margin field that an empty
// text would leave blank.
#include <algorithm>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/PositionList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXExport.h"
#include "zb_utl/ZBConfig.h"

namespace {

constexpr LONG kMarginField = 29;
constexpr size_t kMarginWidth = 20;
constexpr char kExecutionErrorCaption[] = "\x83G\x83\x89\x81[";  // エラー

}  // namespace

SCRORDER_EXPORT int OnClickNewExBtn(IUXControl* control) {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  if (!control || !GetControl(control, "grid01", &grid) || !grid || grid->GetRecordsetPtr(&rows) != S_OK || !rows)
    return 1;
  LONG row = 0, column = 0, count = 0;
  grid->GetSelectPos(&row, &column);
  rows->get_RecordCount(&count);
  unsigned char* data = nullptr;
  LONG width = 0;
  const std::string number =
      row >= 1 && row <= count && rows->GetData(row - 1, 1, &data, &width) == S_OK && data && width > 0
          ? std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width))
          : std::string();
  if (number.empty()) {
    // No position chosen: the button says so rather than doing nothing.
    MsgBox(control, static_cast<const char*>(GetString("ERR_1079")), kExecutionErrorCaption, 16);
    return 1;
  }
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2160.zsx";
  if (!OpenDialogScreen(path.c_str(), &dialog, control) || !dialog) return 1;
  zb_ctl::Held<IUXGateWay> gate;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK && gate) {
    ExportMsg message;
    message.key = "execId";
    message.value = number;
    gate->SendExportMsg(0, &message, nullptr);
  }
  LONG result = 0;
  dialog->DoModal(&result);
  return 1;
}

// Screen 2160 asks for every execution as it opens. One opened for an
// execution gets the opener's export message right after, and its arrival
// asks for that execution: the data manager drops the late answer of the
// question the screen left, so the list is that execution's.
SCRORDER_EXPORT int OnCreate2160(IUXControl* control) {
  if (control) SendTrFunc(control, "O8363");
  return 1;
}

SCRORDER_EXPORT int OnSendTrClickIn2190(IUXControl* control) {
  zb_ctl::Held<IUXCtlTab> tabs;
  if (!control || !GetControl(control, "tabMain", &tabs) || !tabs) return 1;
  LONG page = -1;
  tabs->get_Selected(&page);
  static constexpr const char* kLinkers[] = {"OTC", "OSE"};
  if (page < 0 || page > 1) return 1;
  zb_ctl::Held<IUXControl> shown;
  if (tabs->GetItem(page, &shown) != S_OK || !shown) return 1;
  SendTrFunc(shown.p, kLinkers[page]);
  return 1;
}

SCRORDER_EXPORT int OnUpdateMarginValue(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXDataLinker> linker;
  zb_ctl::Held<IUXDataSpec> spec;
  zb_ctl::Held<IUXDataFormats> formats;
  zb_ctl::Held<IUXDataBasis> field;
  auto* reply = reinterpret_cast<unsigned char*>(data);
  if (!control || !reply || control->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker)) != S_OK ||
      !linker || linker->get_DataSpecPtr(&spec) != S_OK || !spec || spec->GetResponseFormat(&formats) != S_OK ||
      !formats || formats->GetFormat(kMarginField, &field) != S_OK || !field)
    return 0;
  LONG at = -1;
  field->get_DataOffset(&at);
  // The field must lie inside the reply; one cut short is left as it came.
  if (at < 0 || length < at + static_cast<intptr_t>(kMarginWidth)) return 0;
  unsigned char* text = reply + at;
  if (text[0] != '\0') return 0;
  std::memset(text, 0, kMarginWidth);
  text[0] = '0';
  return 0;
}

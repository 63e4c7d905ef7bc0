// The list screens' tick boxes and drag cursor, and the position list's
// real-time rate registrations.
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "platform/mfc/cursor.h"
#include "scrorder/ListRates.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/UXEngine.h"

namespace {

constexpr LONG kRealRequest = 20;  // market division and symbol code, zero-padded

}  // namespace

// The tick is stored in the first byte of the last column of the selected record. With row 3
// selected and 12 columns, that is record 2, column 11. The byte is written through the pointer
// that GetData returns, so the rest of the field stays as it was.
SCRORDER_EXPORT int OnClickCheck(IUXControl* control) {
  if (!control) return 1;
  const bool ticked = scrorder::Checked(control);
  zb_ctl::Held<IUXCtlGrid> grid;
  if (!GetControl(control, "grid01", &grid) || !grid) return 1;
  zb_ctl::Held<IUXDataRecordset> records;
  if (grid->GetRecordsetPtr(&records) != S_OK || !records) return 1;
  LONG row = 0, column = 0, columns = 0, count = 0;
  grid->GetSelectPos(&row, &column);
  records->get_ColumnCount(&columns);
  records->get_RecordCount(&count);
  // Grid rows count the header: record r - 1 is row r.
  if (row < 1 || row > count || columns < 1) return 1;
  unsigned char* field = nullptr;
  LONG length = 0;
  if (records->GetData(row - 1, columns - 1, &field, &length) != S_OK || !field || length < 1) return 1;
  field[0] = ticked ? '1' : '0';
  return 1;
}

SCRORDER_EXPORT int OnChgTargetCursor(IUXControl*) {
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  return 1;
}

// A non-zero `reg` registers the symbols of the listed rows, zero releases them. Both build the
// request from the records and the market combo as they are now, so a release matches its
// registration only while neither has changed. The result is 0 only when the data manager can't be
// created.
SCRORDER_EXPORT int RequestRealIn2170(IUXControl* control, IUXDataRecordset* records, int reg) {
  LONG count = 0;
  if (!records || records->get_RecordCount(&count) != S_OK || count <= 0) return 1;
  scrorder::Ctl market(control, "cmbMarket");
  zb_ctl::Held<IUXDataLinker> linker;
  if (!market || !GetControl(control, "R7452", &linker) || !linker) return 1;
  const std::string division = market.Value();
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return 0;
  BSTR registration = SysAllocStringSjis("7452");
  BSTR release = SysAllocStringSjis("7952");
  for (LONG row = 0; row < count; ++row) {
    // Cleared for each row, so a short symbol never keeps the tail of the longer one before it.
    // Byte 0 is the division and at most 19 bytes of symbol follow, ending earlier at a zero byte.
    // Without a readable symbol the request still goes out with the division alone.
    unsigned char request[kRealRequest] = {};
    request[0] = division.empty() ? 0 : static_cast<unsigned char>(division[0]);
    unsigned char* symbol = nullptr;
    LONG length = 0;
    if (records->GetData(row, 1, &symbol, &length) == S_OK && symbol && length > 0)
      std::memcpy(request + 1, symbol, strnlen(reinterpret_cast<const char*>(symbol),
                                               static_cast<size_t>(std::min<LONG>(length, kRealRequest - 1))));
    if (reg)
      manager->RequestDataEx(linker.p, registration, request, kRealRequest, VARIANT_TRUE, VARIANT_TRUE);
    else
      manager->SendRealClose(linker.p, release, registration, request, kRealRequest);
  }
  SysFreeString(registration);
  SysFreeString(release);
  manager->Release();
  return 1;
}

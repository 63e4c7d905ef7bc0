// The broker variants of the position summary 2180: the settle button
// takes the selected line of a symbol's row (buy or sell), fetches every
// open position of it page by page (8604 OTC, 8802 VMOTC) and opens the
// settlement screen for all of them; the summary's rows get their market
// name (and on VMOTC the symbol's name). Also the VMOTC settle-all button
// and the symbol names of the VMOTC lists 2150 and 2160.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "PositionParts.h"
#include "scrmarket/MarketPositions.h"
#include "scrorder/OrderExports.h"
#include "scrorder/PositionList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

int RequestPositionQuery(const char* side, const char* account, const char* market, const char* code,
                         const char* transaction, IUXDataLinker* linker, int page) {
  unsigned char request[1024] = {};
  auto put = [&](size_t at, const char* text, size_t most) {
    if (text) std::memcpy(request + at, text, strnlen(text, most));
  };
  put(41, market, 2);
  put(150, market, 2);
  put(138, account, 12);
  put(152, code, 10);
  put(162, side, 2);
  const std::string number = std::to_string(page);
  put(164, number.c_str(), 5);
  put(169, "50", 5);
  SendRequest(linker, transaction, request, kPositionQueryLength);
  return 1;
}

}  // namespace scrmarket

namespace {

using scrmarket::OwnedCopy;
using scrmarket::Plain;
using scrmarket::PutText;
using scrmarket::Records;
using scrmarket::TextAt;
using scrorder::Column;
using scrorder::Ctl;
using scrorder::Grid;

struct Form2180 {
  bool vmotc;
  const char* query;  // transaction and the linker "O" + it
  const char* linker;
  const char* rows;
  size_t pagesAt, pageAt;  // of the query's reply
  size_t sellAt;  // of the summary record
  const char* dialog;
  const char* method;
  int summaryCode;
  LONG summaryLength;  // a reply longer than this holds records
  size_t nameAt;  // the market name (5 bytes)
};
constexpr Form2180 kSummaryOTC{false, "8604", "O8604", "rs_8604", 146, 151, 192, "scr\\FXOTCF2120.zsx", "1", 8384, 699, 496};
constexpr Form2180 kSummaryVMOTC{true, "8802", "O8802", "rs_8802", 174, 179, 257, "scr\\FXVMT02F2120.zsx", "2", 8803, 907,
                          681};
constexpr size_t kSymbolNameAt = 691, kSymbolNameMost = 100;

int SettleButton(const Form2180& form, IUXControl* sender) {
  Grid list(sender, "grid01");
  Ctl account(sender, "cell_AccID"), input(sender, "cell_Input");
  zb_ctl::Held<IUXDataLinker> linker;
  zb_ctl::Held<IUXDataRecordset> collected;
  if (!list || !account || !input || !GetControl(sender, form.linker, &linker.p) || !linker ||
      !GetControl(sender, form.rows, &collected.p) || !collected)
    return 1;
  collected->ClearRecord(VARIANT_TRUE);
  LONG row = 0, column = 0;
  list.grid->GetSelectPos(&row, &column);
  unsigned char* record = nullptr;
  LONG length = 0;
  if (row < 1 || list.rows->GetRecord(row - 1, &record, &length) != S_OK || !record ||
      length < static_cast<LONG>(form.sellAt + 20))
    return 0;
  zb_ctl::Held<IUXCtlTable> lines;
  if (list.grid->GetRowCtlPtr(row, &lines.p) != S_OK || !lines) return 0;
  LONG line = 0, cell = 0;
  lines->GetSelectPos(&line, &cell);
  const bool first = line == 0;
  const std::string quantity = Plain(TextAt(record, first ? 40 : form.sellAt, 20));
  if (std::atoll(quantity.c_str()) <= 0) return 0;
  const std::string market = TextAt(record, 0, 10), code = TextAt(record, 10, 30), side = first ? "1" : "2";
  const std::string who = account.Value();
  scrorder::SetText(input.p, &IUXControl::put_Value, who + "," + market + "," + code + "," + side + ",");
  scrmarket::RequestPositionQuery(side.c_str(), who.c_str(), market.c_str(), code.c_str(), form.query, linker.p, 1);
  return 1;
}

// The `index`-th field of a comma list, empty fields skipped.
std::string Token(const std::string& text, int index) {
  std::string out(text.size() + 1, '\0');
  StrTokByIdx(out.data(), text.c_str(), ",", index);
  return std::string(out.c_str());
}

int PageReply(const Form2180& form, IUXControl* sender, intptr_t wParam, intptr_t lParam) {
  const OwnedCopy copy(lParam);
  if (wParam != std::atoi(form.query) || !copy.p) return 1;
  Ctl input(sender, "cell_Input");
  if (!input) return 1;
  const std::string context = input.Value();
  const std::string account = Token(context, 0), market = Token(context, 1), code = Token(context, 2),
                    side = Token(context, 3);
  // Page fields the reply does not hold count as page 0 of 0.
  const size_t length = copy.Length();
  const int pages = length >= form.pageAt + 5 ? std::atoi(TextAt(copy.p, form.pagesAt, 5).c_str()) : 0;
  const int page = length >= form.pageAt + 5 ? std::atoi(TextAt(copy.p, form.pageAt, 5).c_str()) : 0;
  if (page < pages) {
    zb_ctl::Held<IUXDataLinker> linker;
    if (GetControl(sender, form.linker, &linker.p) && linker)
      scrmarket::RequestPositionQuery(side.c_str(), account.c_str(), market.c_str(), code.c_str(), form.query,
                                      linker.p, page + 1);
    return 1;
  }
  zb_ctl::Held<IUXDataRecordset> collected;
  if (!GetControl(sender, form.rows, &collected.p) || !collected) return 1;
  long long total = 0;
  std::string ids;
  const LONG n = Records(collected.p);
  LONG listed = 0;
  for (LONG r = 0; r < n; ++r) {
    const long long quantity = std::atoll(Plain(Column(collected.p, r, 1).Text()).c_str());
    total += quantity;
    // A position with nothing left to settle is never named.
    if (quantity <= 0) continue;
    ids += Column(collected.p, r, 0).Text() + ",";
    ++listed;
  }
  ExportMsg message;
  message.key = "METHOD";
  message.value = form.method;
  message.pairs = {{"MK", market},
                   {"CODE", code},
                   {"BS", side == "1" ? "2" : "1"},
                   {"TYPE", "1"},
                   {"CNT", std::to_string(listed)},
                   {"QTY", std::to_string(total)},
                   {"ID", ids}};
  const long heard = OrderNoticesHeard(sender);
  const LONG result = scrmarket::RunSettlement(sender, form.dialog, message);
  // The OTC summary is asked again once, by the order's notice when it
  // came; the VMOTC summary follows the notices alone.
  if (!form.vmotc) AskListAfterOrder(sender, result, heard, "O8384");
  return 1;
}

// A symbol's name from the table (market "2" unless given); the code itself
// for an unknown one.
std::string NameOf(char market, const std::string& code) {
  char name[256] = {};
  std::memcpy(name, code.data(), std::min(code.size(), sizeof name - 1));
  Get_SymbolNameByCode(market, code.c_str(), name);
  return std::string(name, strnlen(name, sizeof name));
}

// Copies a text over the start of a field, at most `most` bytes and no
// more than the field holds, without a terminator.
void Overlay(const Column& field, const std::string& text, size_t most) {
  if (field.data) std::memcpy(field.data, text.data(), std::min({text.size(), most, static_cast<size_t>(field.width)}));
}

int Summary(const Form2180& form, IUXControl* sender, intptr_t header, intptr_t length) {
  int32_t code = 0;
  if (header) std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + 8, sizeof code);
  if (!header || code != form.summaryCode) return 1;
  Grid list(sender, "grid01");
  if (!list) return 1;
  if (length > form.summaryLength && list.Count() > 0) {
    for (LONG r = 0; r < list.Count(); ++r) {
      unsigned char* record = nullptr;
      LONG size = 0;
      const size_t needed = form.vmotc ? kSymbolNameAt + kSymbolNameMost : form.nameAt + 5;
      if (list.rows->GetRecord(r, &record, &size) != S_OK || !record || size < static_cast<LONG>(needed)) continue;
      if (record[0] == '1') PutText(record, form.nameAt, 5, kExchangeName);
      else if (record[0] == '2') PutText(record, form.nameAt, 5, "OTC");
      if (form.vmotc) {
        const std::string name = NameOf(static_cast<char>(record[0]), TextAt(record, 10, 30));
        std::memcpy(record + kSymbolNameAt, name.data(), std::min(name.size(), kSymbolNameMost));
      }
    }
    // Drawn again on both editions, so that the names written show.
    list.Redraw();
  }
  return 1;
}

int SettleAll(IUXControl* sender) {
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, scrmarket::kSourceVMOTC, "OnClickSettleAll_VMOTC", __LINE__);
  if (!order) return 0;
  const std::string question(static_cast<const char*>(GetString("ERR_1015")));
  if (MsgBox(sender, question.c_str(), kSettleAllCaption, 52) != 6) return 0;
  char market[] = "2";
  return order->SendSettleAll_QWT(market) == S_OK ? 1 : 0;
}

// The names of a VMOTC list's symbols: from `codeColumn` into `nameColumn`
// (and the first 12 bytes of it over the code on 2160).
int ListNames(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length, LONG codeColumn, LONG nameColumn,
              bool overCode) {
  int32_t status = 0;
  if (header) std::memcpy(&status, reinterpret_cast<const unsigned char*>(header) + 20, sizeof status);
  if (length == 0 || !data || status > 100) return 0;
  Grid list(sender, "grid01");
  if (!list) return 1;
  for (LONG r = 0; r < list.Count(); ++r) {
    const std::string name = NameOf('2', Column(list.rows.p, r, codeColumn).Text());
    Overlay(Column(list.rows.p, r, nameColumn), name, 100);
    if (overCode) Overlay(Column(list.rows.p, r, codeColumn), name, 12);
  }
  if (list.Count() > 0) list.Redraw();
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnClickSettleBtn_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnClickSettleBtn_OTC", [&] { return SettleButton(kSummaryOTC, sender); });
}

SCRMARKET_EXPORT int OnClickSettleBtn_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnClickSettleBtn_VMOTC", [&] { return SettleButton(kSummaryVMOTC, sender); });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2180_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2180_OTC", [&] { return PageReply(kSummaryOTC, sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2180_VMOTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2180_VMOTC", [&] { return PageReply(kSummaryVMOTC, sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnPostRcv8384_OTC(IUXControl* sender, intptr_t header, intptr_t, intptr_t length) {
  return scrmarket::Guarded("OnPostRcv8384_OTC", [&] { return Summary(kSummaryOTC, sender, header, length); });
}

SCRMARKET_EXPORT int OnPostRcv8803_VMOTC(IUXControl* sender, intptr_t header, intptr_t, intptr_t length) {
  return scrmarket::Guarded("OnPostRcv8803_VMOTC", [&] { return Summary(kSummaryVMOTC, sender, header, length); });
}

SCRMARKET_EXPORT int OnClickSettleAll_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnClickSettleAll_VMOTC", [&] { return SettleAll(sender); });
}

SCRMARKET_EXPORT int OnRcv8601In2150_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8601In2150_VMOTC",
                            [&] { return ListNames(sender, header, data, length, 6, 15, false); });
}

SCRMARKET_EXPORT int OnRcv8364In2160_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8364In2160_VMOTC",
                            [&] { return ListNames(sender, header, data, length, 5, 12, true); });
}

}  // extern "C"

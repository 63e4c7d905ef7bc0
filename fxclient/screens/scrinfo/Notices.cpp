// Pushed notices on the open list screens: a new item is let in for the
// engine to add (return 0) while the list shows its first page, a changed
// item is rewritten in place, a deleted one removed, and the body view is
// emptied when the item it shows changes or goes. One table of layouts
// serves the five handlers.
#include <cstring>
#include <ctime>
#include <strings.h>

#include "NewsNotice.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBNumber.h"

namespace scrinfo {

// An offset at or past the record's end writes nothing, and a field that straddles the end is
// narrowed: in a 100-byte record, offset 90 with width 50 leaves 10 bytes for the text.
void PutRecordField(const RecordRef& record, size_t offset, size_t width, const std::string& text) {
  if (offset >= static_cast<size_t>(record.length)) return;
  PutField(record.data + offset, std::min(width, static_cast<size_t>(record.length) - offset), text);
}

// Vendor and news id must both match exactly, so equal ids from two vendors stay separate items.
// The first match wins, and a null record set or a failed count gives -1.
LONG FindNewsRecord(IUXDataRecordset* records, const unsigned char* notice, intptr_t length) {
  using L = NewsListLayout;
  using N = NewsNoticeLayout;
  LONG count = 0;
  if (!records || records->get_RecordCount(&count) != S_OK) return -1;
  const std::string vendor = FieldAt(notice, length, N::kVendorId, N::kIdLen),
                    id = FieldAt(notice, length, N::kNewsId, N::kIdLen);
  for (LONG row = 0; row < count; ++row) {
    const RecordRef record = RecordAt(records, row);
    if (record && record.Field(L::kVendorId, L::kIdLen) == vendor && record.Field(L::kNewsId, L::kIdLen) == id)
      return row;
  }
  return -1;
}

// Everything but the category and the title sits at the same place in both variants. The broker
// category is 60 bytes wide instead of 30, which moves the title from 155 + 30 = 185 to 155 + 60 =
// 215.
void CopyNewsNotice(const RecordRef& record, const unsigned char* notice, intptr_t length, bool broker,
                    CategoryCopy category) {
  using L = NewsListLayout;
  using N = NewsNoticeLayout;
  auto field = [&](size_t offset, size_t width) { return FieldAt(notice, length, offset, width); };
  PutRecordField(record, L::kHasBody, L::kHasBodyLen, field(N::kHasBody, 2));
  PutRecordField(record, L::kVendorId, L::kIdLen, field(N::kVendorId, N::kIdLen));
  PutRecordField(record, L::kNewsId, L::kIdLen, field(N::kNewsId, N::kIdLen));
  PutRecordField(record, L::kNewsDate, L::kDateLen, field(N::kDate, 20));
  PutRecordField(record, L::kNewsSender, L::kSenderLen, field(N::kSender, 30));
  const size_t categoryLen = broker ? N::kCategoryBrokerLen : N::kCategoryLen;
  // CategoryCopy::None matches neither branch, so the record keeps the category it already has.
  if (category == CategoryCopy::Shown)
    PutRecordField(record, L::kNewsCate, L::kShownCategory + 1, field(N::kCategory, categoryLen));
  else if (category == CategoryCopy::Whole)
    PutRecordField(record, L::kNewsCate, L::kCateLen, field(N::kCategory, categoryLen));
  const size_t title = broker ? N::kTitleBroker : N::kTitle;
  // The title is the last field and has no fixed width in the notice, so the notice's own length
  // is the limit for reading and kTitleLen the limit for writing.
  PutRecordField(record, L::kNewsTitle, L::kTitleLen, field(title, static_cast<size_t>(length)));
}

namespace {

using L = NewsListLayout;

// One text field copied from a notice into a list record on a change.
struct FieldCopy {
  size_t from, to, width;
};

enum class NoticeKind { News, NewsBroker, System, Customer, Market };

// One row of kLayouts. ApplyNotice takes its offsets from here, so minLength must stay above the
// action offset, and paramCount above the highest Param position the row uses.
struct NoticeLayout {
  NoticeKind kind;
  const char* name;
  size_t action;
  size_t keyAt, keyLen;      // the item's id in the notice
  size_t recordKeyAt;        // and in the list record
  size_t minLength;          // shorter notices are dropped
  // Param: record set, page control, then the shown-id and reset
  // controls at these positions (0: none).
  size_t shownAt, resetAt, paramCount;
  // Empty for the two news kinds, whose fields CopyNotice leaves to CopyNewsNotice.
  std::vector<FieldCopy> copies;
};

using N = NewsNoticeLayout;
constexpr size_t kNewsVendor = N::kVendorId, kNewsId = N::kNewsId, kNewsCate = N::kCategory, kNewsTitle = N::kTitle,
                 kNewsTitleBroker = N::kTitleBroker, kNewsCateBrokerLen = N::kCategoryBrokerLen;
constexpr size_t kSysKind = 230, kMktCategory = 188;

// In each copy list the record is the notice without its leading bytes: System and Market fields
// move down by 3 (53 to 50), Customer fields by 12 (62 to 50). The Market minimum of 239
// guarantees just the first byte of its last field at 238, so that text may be shorter than 512.
const NoticeLayout kLayouts[] = {
    {NoticeKind::News, "Notic_NewsRecv", 2, kNewsId, 50, L::kNewsId, kNewsTitle + 1, 3, 0, 4, {}},
    {NoticeKind::NewsBroker, "Notic_NewsRecv_VMOTC", 2, kNewsId, 50, L::kNewsId, kNewsTitleBroker + 1, 3, 4, 5, {}},
    {NoticeKind::System, "Notic_SysRecv", 0, 3, 50, 0, kSysKind + 2, 2, 3, 4, {{3, 0, 50}, {53, 50, 25}, {78, 75, 150}}},
    {NoticeKind::Customer, "Notic_UsrRecv", 9, 12, 50, 0, 237, 2, 3, 4, {{12, 0, 50}, {62, 50, 25}, {87, 75, 150}}},
    {NoticeKind::Market, "Notic_MktRecv", 0, 3, 20, 0, 239, 2, 0, 3,
     {{3, 0, 20}, {23, 20, 150}, {173, 170, 15}, {188, 185, 50}, {238, 235, 512}}},
};

const NoticeLayout& LayoutOf(NoticeKind kind) {
  for (const NoticeLayout& layout : kLayouts)
    if (layout.kind == kind) return layout;
  return kLayouts[0];
}

bool IsNews(const NoticeLayout& layout) {
  return layout.kind == NoticeKind::News || layout.kind == NoticeKind::NewsBroker;
}

struct Notice {
  const unsigned char* data;
  intptr_t length;
  std::string Field(size_t offset, size_t width) const { return FieldAt(data, length, offset, width); }
};

// Filled by Resolve. The reset, vendor and category controls stay null for kinds that don't use
// them, so code touching them must first test the kind or resetAt.
struct Screen {
  zb_ctl::Held<IUXDataRecordset> records;
  zb_ctl::Held<IUXControl> page, shown, reset, message, date, grid, vendor, category;
};

// Any control that can't be found makes the whole notice a no-op, because ApplyNotice stops before
// it has changed anything on the screen.
bool Resolve(IUXControl* linker, const NoticeLayout& layout, Screen& s) {
  const std::vector<std::string> names = SplitParam(ParamOf(linker));
  // This one check covers every names[] index below, since the positions in a layout are all less
  // than its paramCount.
  if (names.size() < layout.paramCount) return false;
  auto find = [&](const std::string& name, zb_ctl::Held<IUXControl>& out) {
    return GetControl(linker, name.c_str(), &out) && out;
  };
  if (!FindRecordset(linker, names[0].c_str(), s.records) || !find(names[1], s.page)) return false;
  if (!find(names[layout.shownAt], s.shown)) return false;
  if (layout.resetAt && !find(names[layout.resetAt], s.reset)) return false;
  if (!find("cell_MSG", s.message) || !find("date2", s.date) || !find("grid", s.grid)) return false;
  if ((IsNews(layout) || layout.kind == NoticeKind::Market) && !find("cmbVendID", s.vendor)) return false;
  if (layout.kind == NoticeKind::NewsBroker && !find("cmbCatagory", s.category)) return false;
  return true;
}

int NumberOf(const std::string& text) { return _StrToInt(text.c_str(), static_cast<int>(text.size())); }

// The list shows a past day: "date2" without its "/" before today.
bool ShowsPastDay(IUXControl* date) {
  std::string digits;
  for (const char c : ValueOf(date))
    if (c != '/') digits += c;
  const long shown = std::atol(digits.c_str());
  const std::time_t now = std::time(nullptr);
  const std::tm today = TradingTime(now);
  // Year, month and day are packed into one number so that a plain comparison follows the
  // calendar; tm_year counts from 1900 and tm_mon from 0. The text of "date2" must have the same
  // order and two-digit months and days. Empty text gives 0, which doesn't count as a past day.
  const long current = (today.tm_year + 1900) * 10000L + (today.tm_mon + 1) * 100L + today.tm_mday;
  return shown > 0 && shown < current;
}

// A box value below 1 means no filter. Vendors are compared as numbers, and the category is tested
// for the broker variant alone.
bool PassesNewsFilters(const NoticeLayout& layout, const Screen& s, const Notice& n) {
  const int vendor = NumberOf(ValueOf(s.vendor.p));
  if (vendor >= 1 && vendor != NumberOf(n.Field(kNewsVendor, 50))) return false;
  if (layout.kind != NoticeKind::NewsBroker) return true;
  if (NumberOf(ValueOf(s.category.p)) < 1) return true;
  // The box's value chooses a category; its shown text names it.
  return Trimmed(n.Field(kNewsCate, kNewsCateBrokerLen)) == Trimmed(TextOf(s.category.p));
}

// The list record with the notice's key, or -1.
LONG FindItem(const NoticeLayout& layout, IUXDataRecordset* records, const Notice& n) {
  if (IsNews(layout)) return FindNewsRecord(records, n.data, n.length);
  LONG count = 0;
  records->get_RecordCount(&count);
  const std::string key = n.Field(layout.keyAt, layout.keyLen);
  for (LONG row = 0; row < count; ++row) {
    const RecordRef record = RecordAt(records, row);
    if (record && record.Field(layout.recordKeyAt, layout.keyLen) == key) return row;
  }
  return -1;
}

void CopyNotice(const NoticeLayout& layout, const RecordRef& record, const Notice& n) {
  if (IsNews(layout)) {
    const bool broker = layout.kind == NoticeKind::NewsBroker;
    // The broker list keeps its own category on a change, while the plain news list gets the
    // shortened one.
    CopyNewsNotice(record, n.data, n.length, broker, broker ? CategoryCopy::None : CategoryCopy::Shown);
    return;
  }
  for (const FieldCopy& copy : layout.copies) PutRecordField(record, copy.to, copy.width, n.Field(copy.from, copy.width));
  // This value doesn't come from the notice: it goes right behind the last copied field, which
  // ends at 75 + 150 = 225.
  if (layout.kind == NoticeKind::Customer) PutRecordField(record, 225, 2, "2");
}

// System and Market share one body handler. Clearing the shown id last matters: otherwise a later
// notice for the same item would still match in ShowsItem and empty the view again.
void EmptyBodyView(const NoticeLayout& layout, IUXControl* linker, const Screen& s) {
  if (IsNews(layout))
    SCR5111_NewsRecv(linker, nullptr, nullptr, 0, 0, nullptr);
  else if (layout.kind == NoticeKind::Customer)
    SCR5131_NewsRecv(linker, nullptr, nullptr, 0, 0, nullptr);
  else
    SCR5121_NewsRecv(linker, nullptr, nullptr, 0, 0, nullptr);
  zb_ctl::Held<IUXCtlGrid> grid;
  if (s.grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid)) == S_OK && grid) grid->SetSelectPos(0);
  SetValueQuietly(s.shown.p, "");
}

// Ignores case, unlike the exact key comparison in FindItem.
bool ShowsItem(const Screen& s, const std::string& id) { return strcasecmp(ValueOf(s.shown.p).c_str(), id.c_str()) == 0; }

// Returns 0 solely for a new item the engine should add; every other outcome, dropped notices
// included, returns 1. The order counts: length first, then the filters, and only then changes to
// the screen.
int ApplyNotice(NoticeKind kind, IUXControl* linker, unsigned char* data, intptr_t length) {
  const NoticeLayout& layout = LayoutOf(kind);
  // Must come before any field is read, as data[layout.action] below is a direct access without a
  // bounds check of its own.
  if (!data || length < static_cast<intptr_t>(layout.minLength)) {
    if (data) WriteLog(2, __FILE__, __func__, __LINE__, "%s: notice of %ld bytes dropped", layout.name, static_cast<long>(length));
    return 1;
  }
  const Notice n{data, length};
  if (layout.kind == NoticeKind::System && n.Field(kSysKind, 1) != "2" && n.Field(kSysKind, 1) != "A") return 1;
  Screen s;
  if (!Resolve(linker, layout, s)) return 1;
  if (IsNews(layout) && !PassesNewsFilters(layout, s, n)) return 1;
  const char action = static_cast<char>(data[layout.action]);
  // On a past day the broker variant refuses just new items and still applies changes and
  // deletions; the other kinds ignore the notice altogether.
  if ((layout.kind != NoticeKind::NewsBroker || action == '1') && ShowsPastDay(s.date.p)) return 1;
  // Set before the action is looked at, so the message also appears for a new item that is then
  // declined.
  SetValue(s.message.p, kUpdated);
  const std::string id = n.Field(layout.keyAt, layout.keyLen);
  const LONG row = FindItem(layout, s.records.p, n);
  switch (action) {
    case '1': {
      const std::string page = ValueOf(s.page.p);
      if (page != "1" && page != "0") return 1;
      // Only news is checked for duplicates here; for the other kinds a key already listed doesn't
      // stop the add.
      if (IsNews(layout) && row >= 0) return 1;
      if (layout.kind == NoticeKind::Market) {
        const int vendor = NumberOf(ValueOf(s.vendor.p));
        // The box's number only tells whether a vendor is chosen; the match is made on its shown
        // text against the notice's category.
        if (vendor >= 1 && TextOf(s.vendor.p) != n.Field(kMktCategory, 50)) return 1;
      }
      return 0;
    }
    case '2':
      if (row >= 0) {
        CopyNotice(layout, RecordAt(s.records.p, row), n);
        RefreshGrid(s.grid.p, s.records.p);
      }
      // A news item can be open in the body view without being in the current list, so news
      // empties the view even when row is -1. The other kinds need a listed record.
      if ((IsNews(layout) || row >= 0) && ShowsItem(s, id)) EmptyBodyView(layout, linker, s);
      return 1;
    case '3': {
      if (row >= 0) s.records->RemoveRecord(row);
      LONG count = 0;
      s.records->get_RecordCount(&count);
      // The count is read after the removal. With two records and a reset value of 3, deleting one
      // leaves 1, the control is set to "1", and the body view is not emptied here.
      if (layout.resetAt && row >= 0 && count == 1 && NumberOf(ValueOf(s.reset.p)) > 1) {
        SetValue(s.reset.p, "1");
        return 1;
      }
      if (ShowsItem(s, id)) EmptyBodyView(layout, linker, s);
      return 1;
    }
    default:
      return 1;
  }
}

}  // namespace

}  // namespace scrinfo

using scrinfo::NoticeKind;

// The five exports differ only in the kind they pass, and the header argument is unused. The
// return value must be handed on unchanged, since 0 is what lets the engine add the item.
SCR_EXPORT int Notic_NewsRecv(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return scrinfo::ApplyNotice(NoticeKind::News, linker, data, length);
}
SCR_EXPORT int Notic_NewsRecv_VMOTC(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return scrinfo::ApplyNotice(NoticeKind::NewsBroker, linker, data, length);
}
SCR_EXPORT int Notic_SysRecv(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return scrinfo::ApplyNotice(NoticeKind::System, linker, data, length);
}
SCR_EXPORT int Notic_UsrRecv(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return scrinfo::ApplyNotice(NoticeKind::Customer, linker, data, length);
}
SCR_EXPORT int Notic_MktRecv(IUXControl* linker, unsigned char*, unsigned char* data, intptr_t length) {
  return scrinfo::ApplyNotice(NoticeKind::Market, linker, data, length);
}

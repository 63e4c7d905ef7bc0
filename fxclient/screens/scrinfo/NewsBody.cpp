// The news and notice list screens' body views: the body of the chosen item
// written as a page file that the screen's browser shows, the no-body page,
// bodies of several pages appended, the news vendor's legal footer, links
// retargeted to open outside, the page file removed at close, and the news
// detail screen.
#include "NewsBody.h"

#include <cstring>
#include <map>

#include "BodyPage.h"
#include "platform/com/connpoint.h"
#include "platform/com/viewobject.h"
#include "platform/mfc/dc.h"
#include "zb_eng/UXExport.h"
#include "zb_utl/ZBConfig.h"

namespace scrinfo {

namespace {

constexpr LONG kSinkKey = 5000;
// The smallest result code the reply handlers drop: 100 still writes a page, 101 and above leave
// the browser as it is.
constexpr intptr_t kIgnoredResult = 101;
constexpr LONG kNoticeBodyField = 6;

// The reply header's page number and page count (16-bit).
constexpr size_t kHeaderPage = 16, kHeaderPages = 18;

// Copies the bytes because the header pointer need not be aligned for a 16-bit read; the value is
// taken in the machine's byte order. The header must not be null, so the caller tests it first.
uint16_t HeaderWord(const unsigned char* header, size_t offset) {
  uint16_t value = 0;
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

// Listens to the browser's events: once a page is complete every anchor of
// it opens in a window of its own, so a link never replaces the body.
class CHookHTMLEvent final : public IDispatch {
 public:
  explicit CHookHTMLEvent(IWebBrowser2* browser) : browser_(browser) {}
  HRESULT QueryInterface(const IID&, void** object) override {
    if (!object) return E_POINTER;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return S_OK; }
  // Other events are accepted and ignored. The walk waits for this one because the anchors exist
  // only after the page has been parsed.
  HRESULT Invoke(DISPID id, WORD, DISPPARAMS*, VARIANT*) override {
    if (id == DISPID_DOCUMENTCOMPLETE) RetargetAnchors();
    return S_OK;
  }

 private:
  void RetargetAnchors() {
    zb_ctl::Held<IDispatch> document;
    zb_ctl::Held<IHTMLDocumentBody> access;
    zb_ctl::Held<IHTMLElementNode> body;
    if (browser_->get_Document(&document) != S_OK || !document ||
        document->QueryInterface(IID_IHTMLDocumentBody, reinterpret_cast<void**>(&access)) != S_OK || !access ||
        access->get_body(&body) != S_OK || !body)
      return;
    Walk(body.p);
  }
  // Goes depth-first through the element tree, including the children of an anchor. A child that
  // cannot be fetched is skipped with its subtree, and a count that stays 0 ends the branch.
  static void Walk(IHTMLElementNode* element) {
    LONG count = 0;
    element->get_childCount(&count);
    for (LONG i = 0; i < count; ++i) {
      zb_ctl::Held<IHTMLElementNode> child;
      if (element->child(i, &child) != S_OK || !child) continue;
      BSTR tag = nullptr;
      child->get_tagName(&tag);
      // HTML elements report their tag name in upper case, so one comparison is enough.
      const bool anchor = tag && SjisFromBSTR(tag) == "A";
      SysFreeString(tag);
      if (anchor) {
        BSTR name = SysAllocStringSjis("target"), value = SysAllocStringSjis("_blank");
        child->setAttribute(name, value);
        SysFreeString(name);
        SysFreeString(value);
      }
      Walk(child.p);
    }
  }
  // The first reference belongs to the creator, and SCR5000_HookBrowser hands it to the Sinks map;
  // a connection adds its own. The last Release deletes the object, so it has to be made with new.
  ULONG refs_ = 1;
  // Not held: the browser holds this sink through its connection.
  IWebBrowser2* browser_;
};

// The screens' sinks by the control that made them. The control's hash
// data holds 32 bits, too few for a pointer on this platform.
std::map<IUXControl*, CHookHTMLEvent*>& Sinks() {
  // An entry owns one reference on its sink, given up when the control is hooked again or closed.
  static std::map<IUXControl*, CHookHTMLEvent*> sinks;
  return sinks;
}

// The data offset of response field `index` of the linker's layout; -1
// when it has none.
LONG ResponseFieldOffset(IUXControl* linkerControl, LONG index) {
  zb_ctl::Held<IUXDataLinker> linker;
  zb_ctl::Held<IUXDataSpec> spec;
  zb_ctl::Held<IUXDataFormats> formats;
  zb_ctl::Held<IUXDataBasis> field;
  if (!linkerControl || index < 0 ||
      linkerControl->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker)) != S_OK || !linker ||
      linker->get_DataSpecPtr(&spec) != S_OK || !spec || spec->GetResponseFormat(&formats) != S_OK || !formats ||
      formats->GetFormat(index, &field) != S_OK || !field)
    return -1;
  // Stays -1 if the call below writes nothing. BodyText turns a negative offset into an empty
  // body, so a missing field shows an empty page.
  LONG offset = -1;
  field->get_DataOffset(&offset);
  return offset;
}

// The body text of a reply: from the field's offset to its terminator or
// the end of the data.
std::string BodyText(const unsigned char* data, intptr_t length, LONG offset) {
  if (!data || length <= 0 || offset < 0 || offset >= length) return {};
  // The body has no fixed width, so the rest of the data is the limit: length 500 and offset 120
  // allow up to 380 bytes.
  return FieldAt(data, length, static_cast<size_t>(offset), static_cast<size_t>(length - offset));
}

// Shared by the two notice screens, whose body sits in a fixed response field; SCR5111_NewsRecv
// takes the field number from the linker's Param instead. The return value is 1 whether or not a
// page was written.
int WriteNoticeBody(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                    intptr_t result) {
  if (result >= kIgnoredResult) return 1;
  zb_ctl::Held<IWebBrowser2> browser;
  // ScreenBrowser returns a reference the caller must release, so the holder takes the pointer
  // over without another AddRef.
  browser.p = ScreenBrowser(linker);
  if (!browser) return 1;
  const std::string body = LineBreaksAsHtml(BodyText(data, length, ResponseFieldOffset(linker, kNoticeBodyField)));
  WriteBrowserPage(browser.p, body, header != nullptr);
  return 1;
}

}  // namespace

// Opens the detail screen and sends it the fields of one news row as a single message. The row is
// checked first, so a row outside the set opens no screen.
void OpenNewsDetail(IUXDataRecordset* records, LONG row) {
  const RecordRef record = RecordAt(records, row);
  if (!record) return;
  const std::string path =
      std::string(static_cast<const char*>(GetCurrentPath())) + static_cast<const char*>(GetString("NEWSDETAIL"));
  zb_ctl::Held<IUXGateWay> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr) || !opened) return;
  using L = NewsListLayout;
  ExportMsg message;
  message.key = "VendorId";
  message.value = Trimmed(record.Field(L::kVendorId, L::kIdLen));
  // The text fields lose their surrounding spaces here, while the HasBody flag is passed on
  // exactly as stored.
  message.pairs = {{"NewsId", Trimmed(record.Field(L::kNewsId, L::kIdLen))},
                   {"NewsDate", Trimmed(record.Field(L::kNewsDate, L::kDateLen))},
                   {"NewsSender", Trimmed(record.Field(L::kNewsSender, L::kSenderLen))},
                   {"NewsCate", Trimmed(record.Field(L::kNewsCate, L::kCateLen))},
                   {"NewsTitle", Trimmed(record.Field(L::kNewsTitle, L::kTitleLen))},
                   {"HasBody", record.Field(L::kHasBody, L::kHasBodyLen)}};
  opened->SendExportMsg(0, &message, nullptr);
}

}  // namespace scrinfo

using namespace scrinfo;

// Returns 0 and touches nothing when the HasBody control holds "1". Any other value, or a missing
// control, puts the fixed no-body page in the browser and returns 1.
SCR_EXPORT int SCR5110_ReqNewsBody(IUXControl* linker) {
  zb_ctl::Held<IUXControl> hasBody;
  if (GetControl(linker, "HasBody", &hasBody) && hasBody && ValueOf(hasBody.p) == "1") return 0;
  zb_ctl::Held<IWebBrowser2> browser;
  browser.p = ScreenBrowser(linker);
  WriteBrowserPage(browser.p, kNoNewsBody, false);
  return 1;
}

// Makes the same test as SCR5110_ReqNewsBody, but without a body it only writes the completion
// text to the message cell and leaves the browser alone.
SCR_EXPORT int SCR5150_ReqNewsBody(IUXControl* linker) {
  zb_ctl::Held<IUXControl> hasBody;
  if (GetControl(linker, "HasBody", &hasBody) && hasBody && ValueOf(hasBody.p) == "1") return 0;
  zb_ctl::Held<IUXControl> message;
  if (GetControl(linker, "cell_MSG", &message) && message) SetValue(message.p, kInquiryDone);
  return 1;
}

SCR_EXPORT int SCR5111_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char*) {
  if (result >= kIgnoredResult) return 1;
  zb_ctl::Held<IUXControl> vendor;
  zb_ctl::Held<IWebBrowser2> browser;
  if (!GetControl(linker, "vndid", &vendor) || !vendor) return 1;
  browser.p = ScreenBrowser(linker);
  if (!browser) return 1;
  const std::string param = ParamOf(linker);
  // The linker's Param holds the number of the body field. An empty Param gives -1 and so an empty
  // body; text that is not a number gives field 0.
  const LONG index = param.empty() ? -1 : std::atoi(param.c_str());
  std::string body = LineBreaksAsHtml(BodyText(data, length, ResponseFieldOffset(linker, index)));
  // The notice belongs after the last page only: page 3 of 3 gets it, page 2 of 3 does not. The
  // header test comes first because HeaderWord reads through the pointer.
  if (header && ValueOf(vendor.p) == "2" && HeaderWord(header, kHeaderPage) == HeaderWord(header, kHeaderPages))
    body += NewsLegalNotice();
  WriteBrowserPage(browser.p, body, header != nullptr);
  return 1;
}

SCR_EXPORT int SCR5121_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char*) {
  return WriteNoticeBody(linker, header, data, length, result);
}

SCR_EXPORT int SCR5131_NewsRecv(IUXControl* linker, unsigned char* header, unsigned char* data, intptr_t length,
                                intptr_t result, const char*) {
  return WriteNoticeBody(linker, header, data, length, result);
}

SCR_EXPORT int ClearBrowser(IUXControl* control) {
  zb_ctl::Held<IWebBrowser2> browser;
  browser.p = ScreenBrowser(control);
  WriteBrowserPage(browser.p, "", false);
  return 0;
}

// Shows the body of the selected news row by writing its ids into the screen's controls. A row
// without a body flag of "1", or lacking either id, empties the news id and the browser instead.
SCR_EXPORT int SCR5110_GrdDblClick(IUXControl* grid) {
  zb_ctl::Held<IUXControl> vendor, news, hasBody;
  if (!GetControl(grid, "vndid", &vendor) || !vendor || !GetControl(grid, "nwsid", &news) || !news ||
      !GetControl(grid, "HasBody", &hasBody) || !hasBody)
    return 0;
  zb_ctl::Held<IUXCtlGrid> list;
  zb_ctl::Held<IUXDataRecordset> records;
  RecordRef record;
  if (grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) == S_OK && list)
    record = RecordAt(records.p, SelectedRecord(list.p, records));
  using L = NewsListLayout;
  if (record) {
    const std::string vendorId = record.Field(L::kVendorId, L::kIdLen), newsId = record.Field(L::kNewsId, L::kIdLen);
    // The item is already the chosen one, so nothing is written and no change event fires.
    if (newsId == ValueOf(news.p)) return 1;
    const std::string flag = record.Field(L::kHasBody, L::kHasBodyLen);
    if (flag == "1" && !vendorId.empty() && !newsId.empty()) {
      // The news id is written last and with events on: whatever its change sets off finds the
      // flag and vendor of the same row already in place. The vendor is set quietly so that it
      // fires no change of its own.
      SetValue(hasBody.p, flag);
      SetValueQuietly(vendor.p, vendorId);
      SetValue(news.p, newsId);
      return 1;
    }
  }
  // Clearing the id quietly avoids a change event for an empty id. It also lets the earlier item
  // be chosen again, since its id no longer equals the stored one.
  SetValueQuietly(news.p, "");
  ClearBrowser(grid);
  return 1;
}

SCR_EXPORT int SCR5120_GrdDblClick(IUXControl* grid) {
  zb_ctl::Held<IUXControl> shown;
  if (!GetControl(grid, "infoId", &shown) || !shown) return 0;
  zb_ctl::Held<IUXCtlGrid> list;
  zb_ctl::Held<IUXDataRecordset> records;
  RecordRef record;
  if (grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) == S_OK && list)
    record = RecordAt(records.p, SelectedRecord(list.p, records));
  if (!record) {
    SetValueQuietly(shown.p, "");
    ClearBrowser(grid);
    return 1;
  }
  const std::string id = record.Field(0, 50);
  // Events stay on here, so a new id fires the control's change event; choosing the shown item
  // again does nothing.
  if (id != ValueOf(shown.p)) SetValue(shown.p, id);
  return 1;
}

SCR_EXPORT int SCR5140_GrdDblClick(IUXControl* grid) { return SCR5120_GrdDblClick(grid); }

// Connects an event sink to the screen's browser and records it under the control.
// SCR5000_CloseBrowser must be given the same control, because the map is searched by that
// pointer.
SCR_EXPORT int SCR5000_HookBrowser(IUXControl* control) {
  zb_ctl::Held<IWebBrowser2> browser;
  browser.p = ScreenBrowser(control);
  if (!control || !browser) return 1;
  auto* sink = new CHookHTMLEvent(browser.p);
  zb_ctl::Held<IConnectionPointContainer> points;
  zb_ctl::Held<IConnectionPoint> point;
  DWORD cookie = 0;
  if (browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)) == S_OK && points &&
      points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point) == S_OK && point)
    point->Advise(static_cast<IDispatch*>(sink), &cookie);
  auto& sinks = Sinks();
  // Hooking a control twice replaces its entry, so the map's reference on the earlier sink is
  // dropped before the pointer is overwritten.
  if (auto old = sinks.find(control); old != sinks.end()) old->second->Release();
  sinks[control] = sink;
  // Only a mark that a sink exists; the pointer itself is in the map.
  control->put_HashData(kSinkKey, 1);
  return 1;
}

SCR_EXPORT int SCR5000_CloseBrowser(IUXControl* control) {
  zb_ctl::Held<IWebBrowser2> browser;
  browser.p = ScreenBrowser(control);
  if (browser) RemoveBrowserPage(browser.p);
  auto& sinks = Sinks();
  if (auto found = sinks.find(control); found != sinks.end()) {
    // Drops the map's reference only. The sink lives on for as long as a connection still holds
    // one.
    found->second->Release();
    sinks.erase(found);
    if (control) control->put_HashData(kSinkKey, 0);
  }
  return 1;
}

// Draws the browser named by the control's Param into the given device context. A Param that is
// empty or names no control returns 0 with nothing drawn.
SCR_EXPORT int OnWebCtrlPrint(IUXControl* control, HDC dc, RECT* rect) {
  zb_ctl::Held<IUnknown> found;
  const std::string name = ParamOf(control);
  if (name.empty() || !GetControl(control, name.c_str(), &found) || !found) return 0;
  zb_ctl::Held<IWebBrowser2> browser;
  if (found->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)) != S_OK || !browser) {
    // The named control exists but is not a browser itself, so the screen's "webBrows" is used in
    // its place.
    browser.p = ScreenBrowser(control);
    if (!browser) return 0;
  }
  RECT area = rect ? *rect : RECT{};
  // Moves the rectangle to the origin, keeping its size: (10,20,110,70) becomes (0,0,100,50). The
  // subtractions must come before left and top are zeroed. A null rect gives size 0, which leads
  // to the direct drawing below.
  area.right -= area.left;
  area.bottom -= area.top;
  area.left = area.top = 0;
  CDC* target = CDC::FromHandle(dc);
  if (!target) return 1;
  zb_ctl::Held<IViewObject2> view;
  // Without a drawable view a plain rectangle stands in for the page, and the call still counts as
  // handled.
  if (browser->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)) != S_OK || !view) {
    target->Rectangle(&area);
    return 1;
  }
  auto draw = [&](HDC into) {
    const RECTL bounds{area.left, area.top, area.right, area.bottom};
    view->Draw(DVASPECT_DOCPRINT, -1, nullptr, nullptr, into, into, &bounds, nullptr, nullptr, 0);
  };
  // A printer's page takes the drawing directly; on a screen it goes to an
  // off-screen bitmap in the target's background colour first, copied over
  // when whole, so the target never shows a half-drawn page.
  const int width = area.right, height = area.bottom;
  CDC memory;
  CBitmap bitmap;
  // The tests run in order, so the memory context and bitmap are created only for a non-empty area
  // off the printer. If either cannot be created, the page is drawn directly.
  if (target->IsPrinting() || width <= 0 || height <= 0 || !memory.CreateCompatibleDC(target) ||
      !bitmap.CreateCompatibleBitmap(target, width, height)) {
    draw(dc);
    return 1;
  }
  CBitmap* previous = memory.SelectObject(&bitmap);
  memory.FillSolidRect(&area, target->GetBkColor());
  draw(memory.GetSafeHdc());
  target->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the context before both are destroyed at return, as GDI does not
  // delete a bitmap that is still selected.
  memory.SelectObject(previous);
  return 1;
}

SCR_EXPORT int CutNewsCategory(IUXControl*, intptr_t, unsigned char* record) {
  if (!record) return 1;
  using L = NewsListLayout;
  char* category = reinterpret_cast<char*>(record + L::kNewsCate);
  // The scan is bounded because a full field may have no terminator. A longer category is cut in
  // the record itself, so later readers of those bytes get the short text too.
  if (strnlen(category, L::kCateLen) > L::kShownCategory) category[L::kShownCategory] = '\0';
  return 1;
}

// The news ticker: a strip that slides in the newest headlines fed through
// "hdrTick", kept up to date from news notices on its list, and opening the
// detail screen of the newest item (a double click on the strip) or of the
// one chosen in its pop-up list.
#include <set>

#include "NewsNotice.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_eng/IUXWindow.h"

namespace scrinfo {

namespace {

// The ticker's strip: opens the newest item's details on a double click.
class CTickNews : public CTxtSlider {
 public:
  CTickNews() { All().insert(this); }
  ~CTickNews() override { All().erase(this); }
  // The tickers made here: a control's UsrData is taken for one only when
  // it is one of them.
  static std::set<void*>& All() {
    static std::set<void*> tickers;
    return tickers;
  }
  static CTickNews* Of(IUXControl* control) {
    void* data = nullptr;
    if (control) control->get_UsrData(&data);
    return data && All().count(data) ? static_cast<CTickNews*>(data) : nullptr;
  }
  void SetRecordset(IUXDataRecordset* records) { m_pRecordset = records; }

 protected:
  void OnLButtonDblClk(UINT flags, CPoint point) {
    OpenNewsDetail(m_pRecordset, 0);
    CWnd::OnLButtonDblClk(flags, point);
  }

 private:
  // The ticker's list; not held (the screen holds it).
  IUXDataRecordset* m_pRecordset = nullptr;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTickNews, CTxtSlider)
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

std::string TitleOfRow(IUXDataRecordset* records, LONG row) {
  const RecordRef record = RecordAt(records, row);
  return record ? record.Field(NewsListLayout::kNewsTitle, NewsListLayout::kTitleLen) : std::string();
}

void SetHeader(IUXControl* control) {
  zb_ctl::Held<IUXDataRecordset> records;
  zb_ctl::Held<IUXControl> header;
  const std::string name = ParamOf(control);
  if (!GetControl(control, "hdrTick", &header) || !header) return;
  FindRecordset(control, name.c_str(), records);
  SetValue(header.p, TitleOfRow(records.p, 0));
}

int ApplyTickerNotice(IUXControl* linker, unsigned char* notice, intptr_t length, bool broker) {
  using N = NewsNoticeLayout;
  zb_ctl::Held<IUXDataRecordset> records;
  zb_ctl::Held<IUXControl> grid;
  const std::string name = ParamOf(linker);
  if (!FindRecordset(linker, name.c_str(), records) || !GetControl(linker, "grid", &grid) || !grid) return 1;
  if (!notice || length <= static_cast<intptr_t>(broker ? N::kTitleBroker : N::kTitle)) return 1;
  const LONG row = FindNewsRecord(records.p, notice, length);
  switch (notice[N::kAction]) {
    case '1':
      return row >= 0 ? 1 : 0;
    case '2':
      if (row >= 0) {
        CopyNewsNotice(RecordAt(records.p, row), notice, length, broker, CategoryCopy::Whole);
        RefreshGrid(grid.p, records.p);
      }
      SetHeader(linker);
      return 1;
    case '3':
      if (row >= 0) {
        records->RemoveRecord(row);
        SetHeader(linker);
      }
      return 1;
    default:
      return 1;
  }
}

}  // namespace

}  // namespace scrinfo

using namespace scrinfo;

SCR_EXPORT int NewsTick_Create(IUXControl* control) {
  zb_ctl::Held<IUXDataRecordset> records;
  if (!control || !FindRecordset(control, "rs_grid", records)) return 1;
  auto* ticker = new CTickNews;
  ticker->SetRecordset(records.p);
  CTickNews* previous = CTickNews::Of(control);
  control->put_UsrData(nullptr);
  delete previous;
  CreateTicker(control, ticker);
  return 1;
}

SCR_EXPORT int NewsTick_Update(IUXControl* control) {
  if (CTickNews* ticker = CTickNews::Of(control)) ticker->SetText(ValueOf(control));
  return 1;
}

// A new skin (100) or font size (101): the strip takes its cell's colours
// and font again (the grown font replaces the one it drew with) and shows
// them at once, its headline staying as it is.
SCR_EXPORT int NewsTick_SysNotic(IUXControl* control, intptr_t code) {
  CTickNews* ticker = CTickNews::Of(control);
  if (ticker && (code == 100 || code == 101)) {
    SetTickerGDI(control, ticker);
    ticker->SetText(ValueOf(control));
    if (ticker->GetSafeHwnd()) ticker->Invalidate();
  }
  return 1;
}

SCR_EXPORT int NewsTick_SetHeader(IUXControl* control) {
  SetHeader(control);
  return 1;
}

SCR_EXPORT int NewsTick_ShowHeader(IUXControl* control) {
  zb_ctl::Held<IUXDataRecordset> records;
  zb_ctl::Held<IUXControl> header;
  const std::string name = ParamOf(control);
  if (!GetControl(control, "hdrTick", &header) || !header || !FindRecordset(control, name.c_str(), records)) return 1;
  for (LONG row = 4; row >= 0; --row) {
    const RecordRef record = RecordAt(records.p, row);
    if (record) SetValue(header.p, record.Field(NewsListLayout::kNewsTitle, NewsListLayout::kTitleLen));
  }
  return 1;
}

SCR_EXPORT int NewsTick_PopLst(IUXControl* control) {
  zb_ctl::Held<IUnknown> found;
  zb_ctl::Held<IUXCtlPopup> list;
  zb_ctl::Held<IUXControl> parent;
  if (!control || !GetControl(control, "NewsTicLst", &found) || !found ||
      found->QueryInterface(IID_IUXCtlPopup, reinterpret_cast<void**>(&list)) != S_OK || !list)
    return 1;
  if (control->GetParentCtrl(&parent) != S_OK || !parent) return 1;
  RECT area{};
  parent->GetCtrlRect(&area);
  zb_ctl::Held<IOleWindow> window;
  HWND host = nullptr;
  if (parent->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window)
    window->GetWindow(&host);
  if (host) MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&area), 2);
  list->ShowPopup(parent.p, &area);
  return 1;
}

SCR_EXPORT int NewsTick_Popup(IUXControl* grid) {
  zb_ctl::Held<IUXCtlGrid> list;
  zb_ctl::Held<IUXDataRecordset> records;
  if (!grid || grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) != S_OK || !list ||
      list->GetRecordsetPtr(&records) != S_OK || !records)
    return 1;
  LONG row = -1, column = 0;
  list->GetSelectPos(&row, &column);
  OpenNewsDetail(records.p, row);
  return 1;
}

SCR_EXPORT int NewsTick_NewsRecv(IUXControl* linker, unsigned char*, unsigned char* notice, intptr_t length) {
  return ApplyTickerNotice(linker, notice, length, false);
}

SCR_EXPORT int NewsTick_NewsRecv_VMOTC(IUXControl* linker, unsigned char*, unsigned char* notice, intptr_t length) {
  return ApplyTickerNotice(linker, notice, length, true);
}

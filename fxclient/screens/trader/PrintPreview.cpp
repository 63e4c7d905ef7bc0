// The print preview screen "scr\FXD1130.zsx": a picture of the whole main
// window or of the active screen, each taken once while the screen is
// open, drawn on a page of the chosen paper, and printed on one landscape
// page, centred and scaled.
#include <memory>
#include <string>

#include "PrintGeometry.h"
#include "Trader.h"
#include "platform/com/viewobject.h"
#include "platform/gdi_transform.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/modalstate.h"
#include "platform/mfc/wnd.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

namespace {

// Takes a picture of a window, shows it in a child window and prints it. PopPrintFrm only starts a
// timer; the timer runs OpenPreview, which remembers the active screen in Target() and keeps the
// modal preview up until it is closed. Inside it, ShowPrintPreview and OnPreviewChange lead to
// OnPreviewWindows or OnPreview, which take a picture if none is cached and pass it to ShowImage.
// The controls' user data holds the objects: a CPreviewWnd at the preview cell, one bitmap each at
// the option combo and at Combotbl. OnClosePreview frees them all, and the page settings are
// shared through Settings().
constexpr uintptr_t kOpenTimer = 101;
constexpr UINT kOpenDelay = 50;

// The page settings of the preview (A4 landscape by default), reset by
// every new preview window.
struct PageSettings {
  // The larger value is the width, so PreviewPage keeps the full side for the width and shortens
  // the height.
  int paperWidth = 11692, paperHeight = 8267;  // thousandths of an inch
  RECT margins{1000, 1000, 1000, 1000};        // as the page-setup dialog shows them
  DEVMODE devMode{};
};
PageSettings& Settings() {
  static PageSettings settings;
  return settings;
}
// Assigning a fresh PageSettings first clears what an earlier preview chose. dmFields must name
// the orientation, since it tells which DEVMODE members count.
void ResetSettings() {
  Settings() = PageSettings{};
  Settings().devMode.dmFields = DM_ORIENTATION;
  Settings().devMode.dmOrientation = DMORIENT_LANDSCAPE;
}

}  // namespace

// The page and its image, drawn off-screen and copied at once. While the
// page-setup or print dialog it parents is up it takes no input: its modal
// state disables it, and the end of that state enables it again.
class CPreviewWnd : public CWnd, public platform::mfc::ModalStateHooks {
 public:
  CPreviewWnd() { ResetSettings(); }
  // Takes no ownership and does not repaint; ShowImage invalidates the window afterwards. The
  // bitmap must outlive its use here, so OnClosePreview destroys the window before it deletes the
  // bitmaps.
  void SetImage(CBitmap* image) { image_ = image; }
  CBitmap* Image() const { return image_; }
  void BeginModalState() override { EnableWindow(FALSE); }
  void EndModalState() override { EnableWindow(TRUE); }

 protected:
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  // Claims the background as erased, because OnPaint covers the whole client area in one copy;
  // erasing first would flicker.
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap* image_ = nullptr;  // the screen's, not the window's
};

BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CPreviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // A client area of zero width or height still gets a bitmap of at least one pixel a side.
  const int w = std::max(1, client.Width()), h = std::max(1, client.Height());
  CBitmap back;
  back.Attach(platform::CreateFilledBitmap(w, h, RGB(128, 128, 128)));
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&back);
  const PageSettings& settings = Settings();
  const RECT page = scrtrader::PreviewPage(w, h, settings.paperWidth, settings.paperHeight);
  memory.Rectangle(&page);
  BITMAP info{};
  if (image_ && image_->GetBitmap(&info)) {
    // Keeps the image off the one-pixel outline that Rectangle has just drawn.
    memory.IntersectClipRect(page.left + 1, page.top + 1, page.right - 1, page.bottom - 1);
    const RECT placed =
        scrtrader::ImageOnPage(page, settings.paperWidth, settings.paperHeight, memory.GetDeviceCaps(LOGPIXELSX),
                               memory.GetDeviceCaps(LOGPIXELSY), info.bmWidth, info.bmHeight);
    CDC source;
    source.CreateCompatibleDC(&memory);
    CBitmap* before = source.SelectObject(image_);
    memory.StretchBlt(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, &source, 0, 0,
                      info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is given back here;
    // otherwise PrintImage or the next paint could not select it.
    source.SelectObject(before);
  }
  dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CPreviewWnd::OnSize(UINT, int, int) {
  Default();
  // The page's size and position depend on the whole client area, so a resize makes all of it out
  // of date, not just the newly exposed strip.
  Invalidate(TRUE);
}

namespace {

// Returns null when the object cannot be created; otherwise the caller owns a reference and must
// release it.
IUXMngFrame* Frames() {
  IUXMngFrame* frames = nullptr;
  CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                   reinterpret_cast<void**>(&frames));
  return frames;
}

// Null for a null object or for one without IOleWindow, so callers can pass on what they have and
// test just the result.
HWND WindowOf(IUnknown* object) {
  HWND window = nullptr;
  Held<IOleWindow> ole;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole)
    ole->GetWindow(&window);
  return window;
}

HWND MainWindow() {
  IUXMngFrame* frames = Frames();
  HWND main = nullptr;
  if (frames) frames->GetMainFrame(&main, nullptr), frames->Release();
  return main;
}

// A white 32-bit image of the size, or null.
std::unique_ptr<CBitmap> BlankImage(int width, int height) {
  auto image = std::make_unique<CBitmap>();
  // Sizes below one are raised to one. When no bitmap could be made, the wrapper is freed on
  // return and the caller gets null.
  if (!image->Attach(platform::CreateFilledBitmap(std::max(1, width), std::max(1, height), RGB(255, 255, 255))))
    return nullptr;
  return image;
}

// The cast is unchecked: the preview cell's user data must hold nothing but null or a CPreviewWnd.
// CachedImage relies on the same rule for bitmaps at the combo and the table.
CPreviewWnd* PreviewOf(IUXControl* cell) {
  void* data = nullptr;
  if (cell) cell->get_UsrData(&data);
  return static_cast<CPreviewWnd*>(data);
}

CBitmap* CachedImage(IUXControl* holder) {
  void* data = nullptr;
  if (holder) holder->get_UsrData(&data);
  return static_cast<CBitmap*>(data);
}

// Shows the image in the cell's preview window, made on first use.
void ShowImage(IUXControl* cell, CBitmap* image) {
  CPreviewWnd* preview = PreviewOf(cell);
  if (!preview) {
    RECT r{};
    cell->GetCtrlRect(&r);
    CWnd* parent = CWnd::FromHandle(WindowOf(cell));
    // Without a parent window nothing is shown, but the picture stays cached at its control.
    if (!parent) return;
    preview = new CPreviewWnd;
    if (!preview->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, r, parent, 0)) {
      delete preview;
      return;
    }
    // From here the cell's user data is what keeps the window object reachable; PreviewOf finds it
    // there and OnClosePreview deletes it.
    cell->put_UsrData(preview);
  }
  preview->SetImage(image);
  preview->Invalidate(TRUE);
}

// The screen the print command was given for: the preview screen, once
// shown, is the active screen itself, so its "active screen" picture is
// taken of this one.
struct PrintTarget {
  // Not owned, so OnPreview asks IsWindow before using it.
  HWND window = nullptr;
  IViewObject* view = nullptr;  // referenced while the preview runs
};
PrintTarget& Target() {
  static PrintTarget target;
  return target;
}

void OpenPreview() {
  IUXMngFrame* frames = Frames();
  HWND main = nullptr;
  if (frames) frames->GetMainFrame(&main, nullptr);
  // Takes back the topmost state PopPrintFrm set, before a message or the preview dialog comes up.
  if (main) SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HWND active = nullptr;
  if (frames) frames->GetActiveWnd(&active);
  if (!active) {
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1003"), "印刷", 16);
  } else {
    // Must be set before DoModal, because OnPreview reads it while the dialog runs. A non-null
    // active window also proves that frames is not null.
    Target().window = active;
    frames->GetActiveView(&Target().view);
    BSTR path = SysAllocStringSjis(GetCurrentPath().str() + "scr\\FXD1130.zsx");
    Held<IUnknown> screen;
    frames->CreateFrame(nullptr, path, &screen);
    SysFreeString(path);
    Held<IUXWndDialog> dialog;
    LONG result = 0;
    if (screen && screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK && dialog)
      dialog->DoModal(&result);
    // DoModal has returned, so no preview handler needs the view any more. Clearing Target()
    // afterwards keeps a later OnPreview from finding a released view.
    if (Target().view) Target().view->Release();
    Target() = PrintTarget{};
  }
  if (frames) frames->Release();
}

// The top-level window that holds the control's window.
HWND TopWindowOf(IUnknown* control) {
  // The climb stops at the first window without WS_CHILD, because GetParent on a popup would
  // answer its owner and lead on to another top-level window.
  HWND window = WindowOf(control);
  while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window)) window = GetParent(window);
  return window;
}

// The window whose timer opens the preview once the print command's
// handler has returned.
HWND OpenerWindow() {
  // Made on the first call and kept for later ones, since the variable is static.
  static HWND window = CreateMessageWindow("scrtrader_print_opener", "", [](HWND hwnd, UINT message, WPARAM id,
                                                                            LPARAM) -> LRESULT {
    if (message == WM_TIMER && id == kOpenTimer) {
      // The timer must stop before OpenPreview: the modal dialog keeps dispatching messages, and a
      // timer still running every 50 ms would open further previews on top of the first.
      KillTimer(hwnd, kOpenTimer);
      OpenPreview();
    }
    return 0;
  });
  return window;
}

// The print dialog asks for a landscape page.
class LandscapePrintDialog : public CPrintDialog {
 public:
  // The output is a single page, so the choices of page numbers and selection are disabled.
  explicit LandscapePrintDialog(CWnd* parent) : CPrintDialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION, parent) {}
  BOOL OnInitDialog() override {
    // Runs before the dialog is shown, so the user sees the orientation already set. It is
    // landscape until OnPageSetup stores another DEVMODE.
    if (DEVMODE* mode = GetDevMode()) {
      mode->dmFields |= DM_ORIENTATION;
      mode->dmOrientation = Settings().devMode.dmOrientation;
    }
    return TRUE;
  }
};

// MessageBoxA takes text in the ANSI code page, hence the conversion from the source's UTF-8 to
// Shift-JIS.
void Warn(CPreviewWnd* preview, const char* utf8) {
  MessageBoxA(preview ? preview->m_hWnd : nullptr, platform::Utf8ToSjis(utf8).c_str(),
              platform::Utf8ToSjis("警告").c_str(), MB_OK);
}

void PrintImage(CPreviewWnd* preview, CDC* printer) {
  // The cast gives null both for a null pointer and for a context that is not a printer's, so one
  // test below covers both.
  auto* job = dynamic_cast<CPrinterDC*>(printer);
  BITMAP info{};
  if (!job || !preview->Image() || !preview->Image()->GetBitmap(&info)) {
    Warn(preview, "プリンターはありません。");
    return;
  }
  char title[200] = {};
  // The main window's caption names the print job, cut to 199 bytes; without a main window the
  // name is empty.
  if (HWND main = MainWindow()) GetWindowTextA(main, title, sizeof title);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  if (job->StartDoc(&doc) <= 0) {
    Warn(preview, "Printer wouldn't initalize");
    return;
  }
  if (job->StartPage() <= 0) {
    Warn(preview, "Could not start page");
    // The document has been started by now, so it must be aborted; after a failed StartDoc there
    // was nothing to abort.
    job->AbortDoc();
    return;
  }
  // The image was taken in screen pixels, so the screen's pixels per inch are needed to turn its
  // size into inches for the printer.
  CClientDC screen(preview);
  const RECT placed = scrtrader::PrintedImage(job->GetDeviceCaps(HORZRES), job->GetDeviceCaps(VERTRES),
                                              screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY),
                                              job->GetDeviceCaps(LOGPIXELSX), job->GetDeviceCaps(LOGPIXELSY),
                                              info.bmWidth, info.bmHeight);
  CDC source;
  source.CreateCompatibleDC(job);
  CBitmap* before = source.SelectObject(preview->Image());
  job->StretchBlt(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, &source, 0, 0,
                  info.bmWidth, info.bmHeight, SRCCOPY);
  source.SelectObject(before);
  // A page or document the printer does not finish is said so: the user
  // would otherwise take the missing page for printed.
  if (job->EndPage() <= 0) {
    Warn(preview, "Could not end page");
    job->AbortDoc();
    return;
  }
  if (job->EndDoc() <= 0) Warn(preview, "Could not end document");
}

}  // namespace

SCR_EXPORT int PopPrintFrm(IUXControl*) {
  if (HWND main = MainWindow()) SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The preview is modal, so opening it here would hold up the command's handler until the preview
  // closed. A second command within the 50 ms restarts the same timer, and one preview opens.
  SetTimer(OpenerWindow(), kOpenTimer, kOpenDelay, nullptr);
  return 1;
}

// Answers 0 only when the option combo is missing; a picture that could not be taken still answers
// 1.
SCR_EXPORT int OnPreviewWindows(IUXControl* cell) {
  Held<IUXControl> combo;
  if (!GetControl(cell, "cmbPrntOption", &combo) || !combo) return 0;
  CBitmap* image = CachedImage(combo.p);
  if (!image) {
    CWnd* window = CWnd::FromHandle(MainWindow());
    if (!window) return 1;
    CRect rect;
    window->GetWindowRect(&rect);
    // The window's own context covers title bar and frame, matching the size from GetWindowRect; a
    // client context would leave them out.
    CDC* from = window->GetWindowDC();
    std::unique_ptr<CBitmap> made = BlankImage(rect.Width(), rect.Height());
    if (!from || !made) {
      if (from) window->ReleaseDC(from);
      return 1;
    }
    CDC memory;
    memory.CreateCompatibleDC(from);
    CBitmap* old = memory.SelectObject(made.get());
    memory.BitBlt(0, 0, rect.Width(), rect.Height(), from, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    window->ReleaseDC(from);
    // Ownership passes from the smart pointer to the combo's user data. Later calls find the
    // picture there and take no new one, until OnClosePreview deletes it.
    image = made.release();
    combo->put_UsrData(image);
  }
  ShowImage(cell, image);
  return 1;
}

SCR_EXPORT int OnPreview(IUXControl* cell) {
  Held<IUXControl> table;
  if (!GetControl(cell, "Combotbl", &table) || !table) return 0;
  CBitmap* image = CachedImage(table.p);
  if (!image) {
    IUXMngFrame* frames = Frames();
    if (!frames) return 1;
    HWND active = nullptr;
    Held<IViewObject> view;
    frames->GetActiveWnd(&active);
    frames->GetActiveView(&view);
    frames->Release();
    // When the active window is the preview's own top window, the remembered screen takes its
    // place, provided that window still exists.
    if (active && active == TopWindowOf(cell) && Target().window && IsWindow(Target().window)) {
      active = Target().window;
      // The view just fetched is released and the remembered one gets an extra reference, so that
      // this handler's release at its end leaves Target()'s own reference intact.
      if (view) view->Release();
      view.p = Target().view;
      if (view) view->AddRef();
    }
    CWnd* window = CWnd::FromHandle(active);
    if (!window || !view) return 1;
    CRect client;
    window->GetClientRect(&client);
    std::unique_ptr<CBitmap> made = BlankImage(client.Width(), client.Height());
    if (!made) return 1;
    CClientDC from(window);
    CDC memory;
    memory.CreateCompatibleDC(&from);
    CBitmap* old = memory.SelectObject(made.get());
    const RECTL bounds{0, 0, client.Width(), client.Height()};
    // The view draws itself into the bitmap instead of being copied from the screen, so the
    // preview lying over it does not get into the picture. The bounds start at 0,0, as the bitmap
    // does.
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0);
    memory.SelectObject(old);
    image = made.release();
    table->put_UsrData(image);
  }
  ShowImage(cell, image);
  return 1;
}

SCR_EXPORT int ShowPrintPreview(IUXControl* combo) {
  Held<IUXControl> cell, table;
  if (!GetControl(combo, "cell_Prview", &cell) || !cell || !GetControl(combo, "Combotbl", &table) || !table) return 0;
  IUXMngFrame* frames = Frames();
  // Without a frame manager the value stays true, and the whole-window picture is chosen.
  VARIANT_BOOL multi = VARIANT_TRUE;
  if (frames) frames->get_MDIFrame(&multi), frames->Release();
  Held<IUXCtlCombo> choice;
  combo->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&choice));
  // Events are locked so that setting the selection from code does not raise the change event and
  // run OnPreviewChange. Index 0 is the whole main window and 1 the active screen, as
  // OnPreviewChange reads them.
  combo->LockEvent(VARIANT_TRUE);
  if (choice) choice->put_Selected(multi ? 0 : 1);
  combo->LockEvent(VARIANT_FALSE);
  if (multi) {
    // With no cached picture at the combo, OnPreviewWindows has to take a new one.
    combo->put_UsrData(nullptr);
    return OnPreviewWindows(cell.p) ? 1 : 1;
  }
  Held<IUXCtlTable> columns;
  if (table->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&columns)) == S_OK && columns)
    columns->ColumnHide(0, VARIANT_TRUE);
  table->put_UsrData(nullptr);
  OnPreview(cell.p);
  return 1;
}

// The selection event carries the old index, then the new one.
SCR_EXPORT int OnPreviewChange(IUXControl* combo, intptr_t, intptr_t index) {
  Held<IUXControl> cell;
  if (!GetControl(combo, "cell_Prview", &cell) || !cell) return 0;
  // Each choice has its own cached picture, so switching back and forth shows the same two again.
  return index == 0 ? OnPreviewWindows(cell.p) : OnPreview(cell.p);
}

SCR_EXPORT int OnPreviewSize(IUXControl* cell) {
  // A resize can come before the first picture has created the window; there is nothing to move
  // then.
  CPreviewWnd* preview = PreviewOf(cell);
  if (!preview) return 1;
  RECT r{};
  cell->GetCtrlRect(&r);
  CRect now;
  preview->GetWindowRect(&now);
  // GetWindowRect answers screen coordinates, but MoveWindow places a child in its parent's client
  // coordinates. The old left and top are kept, and only width and height follow the cell.
  preview->GetParent()->ScreenToClient(&now);
  preview->MoveWindow(now.left, now.top, r.right - r.left, r.bottom - r.top, TRUE);
  return 1;
}

SCR_EXPORT int OnPrint(IUXControl* control) {
  Held<IUXControl> cell;
  if (!GetControl(control, "cell_Prview", &cell) || !cell) return 1;
  CPreviewWnd* preview = PreviewOf(cell.p);
  if (!preview) return 1;
  // The preview is the dialog's parent, so its modal hooks disable it while the user chooses;
  // cancelling prints nothing.
  LandscapePrintDialog dialog(preview);
  if (dialog.DoModal() != IDOK) return 1;
  PrintImage(preview, CDC::FromHandle(dialog.GetPrinterDC()));
  return 1;
}

// The page-setup dialog over the preview, started from the preview's page
// settings; its choice becomes them and the page is drawn again.
SCR_EXPORT int OnPageSetup(IUXControl* control) {
  Held<IUXControl> cell;
  if (!GetControl(control, "cell_Prview", &cell) || !cell) return 1;
  CPreviewWnd* preview = PreviewOf(cell.p);
  if (!preview) return 1;
  PageSettings& settings = Settings();
  // The dialog works in thousandths of an inch, the unit of the stored paper and margins, so
  // values go in and out unconverted.
  CPageSetupDialog dialog(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES, preview);
  dialog.m_psd.hDevMode = &settings.devMode;
  dialog.m_psd.ptPaperSize = POINT{settings.paperWidth, settings.paperHeight};
  dialog.m_psd.rtMargin = settings.margins;
  // Cancelling returns before the paper size and margins are stored.
  if (dialog.DoModal() != IDOK) return 1;
  const CSize paper = dialog.GetPaperSize();
  // A dialog that answers no paper keeps the one before.
  if (paper.cx > 0 && paper.cy > 0) {
    settings.paperWidth = paper.cx;
    settings.paperHeight = paper.cy;
  }
  // The margins are kept for the next time this dialog opens; the drawing does not use them, since
  // ImageOnPage and PrintedImage work out their own 5 %.
  dialog.GetMargins(&settings.margins, nullptr);
  // The copy carries the chosen orientation to LandscapePrintDialog.
  if (const DEVMODE* mode = dialog.GetDevMode()) settings.devMode = *mode;
  preview->Invalidate(TRUE);
  return 1;
}

SCR_EXPORT int OnClosePreview(IUXControl* cell) {
  Held<IUXControl> combo, table, preview;
  if (!GetControl(cell, "cmbPrntOption", &combo) || !combo || !GetControl(cell, "Combotbl", &table) || !table)
    return 0;
  if (GetControl(cell, "cell_Prview", &preview) && preview) {
    if (CPreviewWnd* window = PreviewOf(preview.p)) {
      // The window goes first, as it still points to one of the bitmaps deleted below.
      // DestroyWindow ends the system window, and the C++ object needs its own delete.
      window->DestroyWindow();
      delete window;
    }
    preview->put_UsrData(nullptr);
  }
  delete CachedImage(combo.p);
  delete CachedImage(table.p);
  // Emptied slots keep a later handler from using the deleted bitmaps. Deleting a picture that was
  // never taken does nothing, as its pointer is null.
  combo->put_UsrData(nullptr);
  table->put_UsrData(nullptr);
  return 1;
}

// The shortcut bar.
#include <QCursor>
#include <QWidget>

#include "QNMenuConfig.h"
#include "QNOutBarCtrl.h"
#include "platform/mfc/menu.h"
#include "platform/toolkit/base.h"

namespace {

// The bitmap resource cut into images `width` wide; null when it is missing.
HIMAGELIST LoadImageList(UINT bitmapId, int width) {
  platform::ResourceBytes bytes =
      platform::toolkit::FindChainResource(platform::toolkit::kBitmapType, static_cast<int>(bitmapId));
  HBITMAP bitmap = bytes.data ? platform::LoadDIB(bytes.data, bytes.size) : nullptr;
  if (!bitmap) return nullptr;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  HIMAGELIST list = info.bmWidth >= width
                        ? ImageList_Create(width, info.bmHeight, ILC_COLOR32 | ILC_MASK, info.bmWidth / width, 0)
                        : nullptr;
  if (list) ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
  DeleteObject(bitmap);
  return list;
}

}  // namespace

CQNOutBarCtrl::CQNOutBarCtrl() : large_(LoadImageList(kLargeIcons, 32)), small_(LoadImageList(kSmallIcons, 16)) {}

CQNOutBarCtrl::~CQNOutBarCtrl() {
  if (large_) ImageList_Destroy(large_);
  if (small_) ImageList_Destroy(small_);
}

BOOL CQNOutBarCtrl::Create(DWORD style, QWidget* parent, UINT id, HWND owner) {
  if (!CXTOutBarCtrl::Create(style, parent, id, owner)) return FALSE;
  SetAnimationTickCount(1);
  SetImageList(large_, OBS_XT_LARGEICON);
  SetImageList(small_, OBS_XT_SMALLICON);
  return TRUE;
}

int CQNOutBarCtrl::RebuildShortcuts() {
  suspended_ = TRUE;
  if (GetWidget()) GetWidget()->setUpdatesEnabled(false);
  for (int folder = GetFolderCount() - 1; folder >= 0; --folder) {
    RemoveAllItems(folder);
    RemoveFolder(folder);
  }
  const int result = CQNMenuConfig::Instance()->FillOutlookBar(this);
  if (GetFolderCount() > 0) SetSelFolder(0);
  suspended_ = FALSE;
  if (GetWidget()) {
    GetWidget()->setUpdatesEnabled(true);
    GetWidget()->update();
  }
  return result;
}

void CQNOutBarCtrl::OnShortcutClick(int index) {
  const INT_PTR entry = static_cast<INT_PTR>(GetItemData(index));
  if (entry < 0 || entry >= codes_.GetSize()) return;
  CString text = codes_[entry];
  text.Trim();
  if (text.Find(',') < 0) {
    CQNMenuConfig::Instance()->LaunchScreen(std::atoi(text.GetString()), nullptr, 1);
    return;
  }
  const QPoint at = QCursor::pos();
  CMenu menu;
  menu.CreatePopupMenu();
  int start = 0;
  for (;;) {
    const int comma = text.Find(',', start);
    const CString piece = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
    const int code = std::atoi(piece.GetString());
    const CString label = CQNMenuConfig::Instance()->GetRecordField(code, CQNMenuConfig::kLabel);
    const CString codeText = CQNMenuConfig::Instance()->GetRecordField(code, CQNMenuConfig::kCode);
    if (!label.IsEmpty()) {
      CString item;
      item.Format("[%s] %s", codeText.GetString(), label.GetString());
      menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(std::atoi(codeText.GetString())), item);
    }
    if (comma < 0) break;
    start = comma + 1;
  }
  // The chosen code launches as a direct click on its item does.
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x(), at.y(), nullptr));
  menu.DestroyMenu();
  if (chosen) OnMenuCode(chosen);
}

void CQNOutBarCtrl::OnMenuCode(UINT code) {
  CQNMenuConfig::Instance()->LaunchScreen(static_cast<int>(code), nullptr, 1);
}

#pragma once
// The column header of the signal list, painted flat in the system button
// colours with each column's image, bitmap and title, titles in blue. The
// list's header strip is painted through it (double-buffered); an item
// whose image index is 0 shows no image.
#include <vector>

#include "StgPropModule.h"
#include "platform/mfc/commctrl.h"

class CListCtrl;

struct STGPROP_LOCAL XHeaderItem {
  CString text;
  int width = 0;
  int format = 0;  // LVCFMT_LEFT / RIGHT / CENTER
  int image = 0;
  HBITMAP bitmap = nullptr;
  bool ownerDraw = false;
};

class STGPROP_LOCAL CXHeaderCtrl : public CObject {
 public:
  CXHeaderCtrl();
  // Takes over the header strip of the list (its painting).
  void SubclassListHeader(CListCtrl* list);
  // Records the first image's size, then keeps the list.
  void SetImageList(CImageList* images);
  CImageList* GetImageList() const { return m_pImageList; }
  void SetItemImage(int item, int image);
  // The items as the list's columns describe them.
  std::vector<XHeaderItem> Items() const;
  // Paints every item into the rectangle (the header strip's client area).
  void Paint(CDC* dc, const RECT& client, const RECT& clip);
  void DrawItem(CDC* dc, RECT rect, const XHeaderItem& item);
  virtual void DrawOwnerItem(CDC*, const RECT&, const XHeaderItem&) {}
  void OnSysColorChange();
  int HeaderHeight() const;

  int m_bDoubleBuffer = 1;
  int m_nSpacing = 6;
  int m_nImageWidth = 0, m_nImageHeight = 0;
  COLORREF m_cr3DHighLight = 0, m_cr3DShadow = 0, m_cr3DFace = 0, m_crBtnText = 0;

 private:
  CListCtrl* m_pList = nullptr;
  CImageList* m_pImageList = nullptr;
  std::vector<int> m_images;
};

#pragma once
// A combo box whose edit and list children are taken over by companions:
// typing a complete entry selects the matching entry, and an owner-drawn
// list can draw a small font-type image before each entry (image 0 of
// bitmap 206 for TrueType, image 1 for item data with bit 0x10000).
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"

constexpr UINT kImageComboEditId = 1001;
constexpr UINT kImageComboBitmap = 206;

class CImageComboEdit : public CEdit {
 public:
  DECLARE_MESSAGE_MAP()
  BOOL OnEditChange();
};

class CImageComboList : public CListBox {
 public:
  CImageComboList();
  // Draws an entry as DrawImageComboEntry does, with its text and data
  // (the owner-drawn list's WM_DRAWITEM, reflected by the combo box).
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  int flags = 0;  // bit 4: the image column
  int itemHeight = 0;
  CImageList images;
};

// Draws one list entry as the list companion does: focus rectangle,
// highlight, the image of its item data when `flags` has bit 4, the text.
void DrawImageComboEntry(CDC* dc, const RECT& rect, const CString& text, DWORD_PTR data, int flags, BOOL selected,
                         BOOL focus, CImageList* images);

class CImageComboBox : public CComboBox {
 public:
  CImageComboBox();
  // Attaches the companions to the live edit (child 1001) and list
  // children; false when neither could be attached or one failed.
  bool SubclassChildren();
  // Sets the selection field's height and records the list's item height
  // and the font-type mask; the list takes both (its rows that high, the
  // image column when the mask has the TrueType bit 4).
  void SetItemHeights(int height, int itemHeight, int mask);
  int ItemHeight() const { return itemHeight_; }
  int FontTypeMask() const { return mask_; }
  CImageComboEdit& Edit() { return edit_; }
  CImageComboList& List() { return list_; }
  // Makes the list entry equal to the edit text (ignoring case), if any,
  // the list's current selection.
  void SelectTypedEntry();

  DECLARE_MESSAGE_MAP()
  LRESULT OnEditChanged(WPARAM, LPARAM);
  void OnDestroy();

 private:
  void PassHeightsToList();

  CImageComboEdit edit_;
  CImageComboList list_;
  CImageList images_;
  int itemHeight_ = 0;
  int mask_ = 0;
};

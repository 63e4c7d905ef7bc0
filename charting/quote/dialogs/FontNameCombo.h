#pragma once
// The board's font name box CFontNameCombo: the installed faces of the user
// interface's character set in collation order, a TrueType glyph before
// each TrueType face, and a block of up to six recently chosen faces at the
// top, set off by a double line. The chart screen has a class of this
// name, so this one stays inside the board's library.
#include <map>
#include <memory>
#include <string>

#include "QuoteFonts.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"

#define QUOTE_LOCAL __attribute__((visibility("hidden")))

struct FontNameItem {
  int inRecent = 0;
  int flags = 0;  // bit 0: TrueType face
};

class QUOTE_LOCAL CFontNameCombo : public CComboBox {
  DECLARE_DYNAMIC(CFontNameCombo)

 public:
  static constexpr int kRecentLimit = 6;
  static constexpr UINT kGlyphBitmap = 2030;

  CFontNameCombo();
  ~CFontNameCombo() override;

  // Empties the list and the recent block and lists the faces again.
  void FillFontList();
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  void OnFocusGained();
  void OnFocusLost();
  void OnCloseUp();
  DECLARE_MESSAGE_MAP()

 private:
  void EnumFonts();
  void AddFont(const QuoteFontFace& face);
  void CheckTypedText();
  void MoveToRecent();
  const FontNameItem* Find(const CString& name) const;

  BYTE m_charSet = 128;
  CString m_focusText;
  CImageList m_images;
  std::map<std::string, std::unique_ptr<FontNameItem>> m_fonts;
};

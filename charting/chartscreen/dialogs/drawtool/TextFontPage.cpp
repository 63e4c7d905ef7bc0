// The text font page of the text and price-label tools.
#include "DrawPropPages.h"
#include "DrawToolCommon.h"

namespace {
// Fills the combo boxes of a text font page and moves its settings between members and controls.
// CDialog::OnInitDialog runs DoDataExchange, which attaches the two combos, so they are filled
// only after it.
constexpr int kColour = 4248, kFace = 4249, kSize = 4250, kBold = 4251, kItalic = 4252, kUnderline = 4253;
constexpr int kSizes[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28, 30, 40, 50, 60, 70};
}  // namespace

CTextFontPage::CTextFontPage(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CTextFontPage::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kColour, m_picker);
  DDX_Control(dx, kSize, m_comboSize);
  DDX_Control(dx, kFace, m_comboFont);
  DDX_Check(dx, kBold, m_bBold);
  DDX_Check(dx, kItalic, m_bItalic);
  DDX_Check(dx, kUnderline, m_bUnderline);
}

BOOL CTextFontPage::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboFont.FillFonts(0, drawdlg::DefaultGuiCharset());
  for (int size : kSizes) drawdlg::AddNumberItems(m_comboSize, size, size);
  CString size;
  size.Format("%d", m_nSize);
  // The size is looked up as decimal text, 12 as "12", and only once the entries exist.
  drawdlg::SelectPrefix(m_comboSize, size);
  UpdateData(FALSE);
  return TRUE;
}

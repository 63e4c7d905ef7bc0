// The chart font dialog: face, style and size of the chart's texts.
#include "ChartFontDlg.h"

#include <cstdio>
#include <cstdlib>

#include "../drawtool/DrawToolCommon.h"
#include "QNLog.h"
#include "platform/mfc/rc.h"

namespace {
// Control ids of the face, size and style boxes in the dialog template.
constexpr int kFace = 302, kSize = 303, kStyle = 4063;
}  // namespace

CChartFontDlg::CChartFontDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CChartFontDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kStyle, m_comboStyle);
  DDX_Control(dx, kSize, m_comboSize);
  DDX_Control(dx, kFace, m_comboFont);
}

BOOL CChartFontDlg::OnInitDialog() {
  // The opener made this module's resources current; the handle current
  // before it is made current again at the end.
  const HINSTANCE kept = AfxGetResourceHandle();
  // The base call runs DoDataExchange, which attaches the three combo boxes, so it must come
  // before any of them is filled.
  CDialog::OnInitDialog();
  m_comboFont.FillFonts(0, drawdlg::DefaultGuiCharset());
  drawdlg::AddNumberItems(m_comboSize, 1, 100);
  const struct {
    const char* key;
    int style;
  } styles[] = {{"MCTT_DAT_FONT_REGULAR", 0}, {"MCTT_DAT_FONT_BOLD", 2}, {"MCTT_DAT_FONT_ITALIC", 1},
                {"MCTT_DAT_FONT_ITALICBOLD", 3}};
  // The style code travels as item data, so a list position need not equal the code: bold is added
  // second but carries 2.
  for (const auto& s : styles) m_comboStyle.SetItemData(m_comboStyle.AddString(FGetIdMsg(s.key).c_str()), s.style);
  m_comboFont.ShowStoredFace(m_strFontName, false);
  char size[16];
  std::snprintf(size, sizeof size, "%d", m_nSize);
  // A size that is not in the list gives -1 here, and SetCurSel(-1) leaves the box without a
  // selection.
  m_comboSize.SetCurSel(m_comboSize.FindStringExact(-1, size));
  m_comboStyle.SetCurSel(-1);
  for (int i = 0; i < m_comboStyle.GetCount(); ++i)
    if (static_cast<int>(m_comboStyle.GetItemData(i)) == m_nStyle) m_comboStyle.SetCurSel(i);
  AfxSetResourceHandle(kept);
  return TRUE;
}

// A box without a selection makes this return early and leaves the dialog open; EndDialog is
// reached once face, size and style are all chosen. The size is parsed from the item's text, while
// the style comes from its item data.
void CChartFontDlg::OnOK() {
  if (m_comboFont.GetCurSel() < 0) return;
  m_strFontName = m_comboFont.FaceToStore();
  const int size = m_comboSize.GetCurSel();
  if (size < 0) return;
  CString text;
  m_comboSize.GetLBText(size, text);
  m_nSize = std::atoi(text);
  const int style = m_comboStyle.GetCurSel();
  if (style < 0) return;
  m_nStyle = static_cast<int>(m_comboStyle.GetItemData(style));
  EndDialog(IDOK);
}

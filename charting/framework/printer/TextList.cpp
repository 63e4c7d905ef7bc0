// Tables of text documents, and tables copied from list controls.
#include <algorithm>
#include <new>

#include "PrinterText.h"
#include "platform/mfc/commctrl.h"
#include "printview.h"

namespace QuorvNet::QNPrinter {
namespace {

constexpr const char* kModule = "TextList";
constexpr int kColumnGap = 5;  // characters between two columns (and after the last)

// A column's width in characters before shrinking: a tenth wider, at
// least one character wider.
int NominalWidth(int size) { return static_cast<int>(std::max<double>(size + 1, size * 1.1)); }

UINT Alignment(unsigned char align) { return align == 2 ? TA_CENTER : TA_LEFT; }

}  // namespace

CTextTable::CTextTable(int columns) : m_nColumns(columns), m_Columns(static_cast<size_t>(columns)) {}

void CTextTable::SetColumn(int index, int size, unsigned char align, const char* title) {
  if (index < 0 || index >= m_nColumns) return;
  CTextColumn& c = m_Columns[static_cast<size_t>(index)];
  c.m_nSize = size;
  c.m_nAlign = align;
  c.m_strTitle = title ? title : "";
}

void CTextTable::SetSize(int index, int size) {
  if (index >= 0 && index < m_nColumns) m_Columns[static_cast<size_t>(index)].m_nSize = size;
}

void CTextTable::AddLine(const CStringArray& texts) {
  for (int c = 0; c < m_nColumns; ++c) m_Cells.emplace_back(c < texts.GetSize() ? static_cast<const char*>(texts[c]) : "");
}

int CTextTable::JustifyTableSize(int lineChars, std::vector<int>& widths) const {
  auto measure = [&](int pass) {
    int table = 0;
    for (int c = 0; c < m_nColumns; ++c) {
      widths[static_cast<size_t>(c)] = NominalWidth(m_Columns[static_cast<size_t>(c)].m_nSize) - pass;
      table += widths[static_cast<size_t>(c)] + kColumnGap;
    }
    return table;
  };
  widths.assign(static_cast<size_t>(m_nColumns), 0);
  int table = measure(0);
  // Shrink all columns together until the table fits the line; the
  // narrowest column stops at zero, so that a table that cannot fit ends
  // shrinking instead of driving widths below zero.
  for (int pass = 1; (lineChars - table) / 2 < 0; ++pass) {
    if (*std::min_element(widths.begin(), widths.end()) <= 0) break;
    table = measure(pass);
  }
  return table;
}

void CTextTable::DefineAbcisses(CPrintData* data) {
  std::vector<int> widths;
  const int table = JustifyTableSize(data->m_nCharsPerLine, widths);
  int start = (data->m_nCharsPerLine - table) / 2;
  for (int c = 0; c < m_nColumns; ++c) {
    CTextColumn& column = m_Columns[static_cast<size_t>(c)];
    column.m_nPixelWidth = widths[static_cast<size_t>(c)] * CPrintData::cxChar;
    column.m_nStartColumn = start;
    start += widths[static_cast<size_t>(c)] + kColumnGap;
  }
}

void CTextTable::Initialize(CDC* dc, CPrintData* data) {
  m_nRowLines = 0;
  m_RowHeights.clear();
  dc->SelectObject(&data->m_NormalFont);
  if (m_nColumns == 0) return;
  DefineAbcisses(data);
  const size_t rows = m_Cells.size() / static_cast<size_t>(m_nColumns);
  for (size_t r = 0; r < rows; ++r) {
    int height = 0;
    for (int c = 0; c < m_nColumns; ++c) {
      CTextCell& cell = m_Cells[r * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c)];
      cell.WordWrap(dc, m_Columns[static_cast<size_t>(c)].m_nPixelWidth);
      height = std::max(height, cell.GetNbLines());
    }
    m_RowHeights.push_back(height);
    m_nRowLines += height;
  }
}

void CTextTable::Output(int line, int row, CDC* dc, CPrintData* data) {
  if (line == 1) OutputTitle(row, dc, data);
  else if (line >= 3) OutputRows(line - 3, row, dc, data);
}

void CTextTable::OutputTitle(int row, CDC* dc, CPrintData* data) {
  dc->SelectObject(&data->m_BoldFont);
  for (const CTextColumn& c : m_Columns) {
    dc->SetTextAlign(Alignment(c.m_nAlign));
    CPrintData::LineOutput(dc, c.m_nStartColumn, row, c.m_strTitle);
  }
  dc->SelectObject(&data->m_NormalFont);
}

int CTextTable::GetBaseIndex(int line, int& first) const {
  int total = 0;
  for (size_t r = 0; r < m_RowHeights.size(); ++r) {
    if (total + m_RowHeights[r] > line) {
      first = total;
      return static_cast<int>(r);
    }
    total += m_RowHeights[r];
  }
  first = total;
  return -1;
}

void CTextTable::OutputRows(int line, int row, CDC* dc, CPrintData*) {
  int first = 0;
  const int tableRow = GetBaseIndex(line, first);
  if (tableRow < 0) return;
  for (int c = 0; c < m_nColumns; ++c) {
    const CTextColumn& column = m_Columns[static_cast<size_t>(c)];
    dc->SetTextAlign(Alignment(column.m_nAlign));
    const CTextCell& cell = m_Cells[static_cast<size_t>(tableRow) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(c)];
    if (line - first < cell.GetNbLines()) CPrintData::LineOutput(dc, column.m_nStartColumn, row, cell.GetLine(line - first));
  }
}

// ---- tables of list controls

CTextList::CTextList(CListCtrl* list, int divisor) : m_pList(list) {
  const int columns = list ? list->GetColumnCount() : 0;
  m_pTable = new (std::nothrow) CTextTable(columns);
  if (!m_pTable) QN_PRINTER_RAISE(PRINTER_MEMORY, "CTextList");
  for (int c = 0; c < columns; ++c) {
    char text[128] = {};
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, 0, 0, text, static_cast<int>(sizeof text), 0};
    list->GetColumn(c, &column);
    m_pTable->SetColumn(c, divisor ? column.cx / divisor : column.cx, static_cast<unsigned char>(column.fmt & 0xFF), text);
  }
  for (int item = 0; list && item < list->GetItemCount(); ++item) {
    CStringArray texts;
    for (int c = 0; c < columns; ++c) texts.Add(list->GetItemText(item, c));
    m_pTable->AddLine(texts);
  }
  m_pList = nullptr;  // used only while copying
}

CTextList::~CTextList() { delete m_pTable; }

}  // namespace QuorvNet::QNPrinter

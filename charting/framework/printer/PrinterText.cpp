// Text documents: elements, word wrap, pagination and page printing.
#include <algorithm>
#include <memory>
#include <new>

#include "PrinterText.h"
#include "platform/sjis_bytes.h"
#include "printview.h"

namespace QuorvNet::QNPrinter {
namespace {

// Holds a text document as a list of elements, breaks them into lines and pages for a given
// device, and draws one page at a time. The Add methods hand elements to the document, while free
// lines and tables are first created for the caller to fill and are then added. DoBeginPrinting
// computes the layout, wraps the elements and records the page marks, which DoPrint relies on
// afterwards. Element lines count from 0 within the element, rows from 0 within the page.
constexpr const char* kModule = "PrinterText";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int Extent(CDC* dc, const char* text, int count) { return dc->GetTextExtent(text, count).cx; }

// Bytes of the character that starts at text[at] (two for a Shift-JIS
// double-byte character).
int CharBytes(const CString& text, int at) {
  // A lead byte at the very end of the text counts as one byte, so a scan cannot step past the
  // end.
  return platform::IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.GetLength() ? 2 : 1;
}

// A label and its value side by side, each wrapped in its own column. The row count is that of the
// longer one, and the shorter one leaves its remaining rows blank.
class CTextData : public IElement {
 public:
  CTextData(const char* label, const char* value) : m_Label(label), m_Value(value) {}
  void Initialize(CDC* dc, CPrintData* data) override {
    // Each part is measured in the font that Output draws it with; changing one font without the
    // other would make the wrapped widths wrong.
    dc->SelectObject(&data->m_NormalFont);
    m_Label.WordWrap(dc, data->m_nLabelWidth);
    dc->SelectObject(&data->m_BoldFont);
    m_Value.WordWrap(dc, data->m_nValueWidth);
  }
  void Output(int line, int row, CDC* dc, CPrintData* data) override {
    dc->SelectObject(&data->m_NormalFont);
    if (line < m_Label.GetNbLines()) CPrintData::LineOutput(dc, data->m_nLabelColumn, row, m_Label.GetLine(line));
    dc->SelectObject(&data->m_BoldFont);
    if (line < m_Value.GetNbLines()) CPrintData::LineOutput(dc, data->m_nValueColumn, row, m_Value.GetLine(line));
    dc->SelectObject(&data->m_NormalFont);
  }
  int GetNbLines() override { return std::max(m_Label.GetNbLines(), m_Value.GetNbLines()); }

 private:
  CTextCell m_Label;
  CTextCell m_Value;
};

// One blank row: it counts in the pagination but draws nothing.
class CTextEmpty : public IElement {
 public:
  void Initialize(CDC*, CPrintData*) override {}
  void Output(int, int, CDC*, CPrintData*) override {}
  int GetNbLines() override { return 1; }
};

class CTextTitle : public IElement {
 public:
  explicit CTextTitle(const char* text) : m_strText(text ? text : "") {}
  void Initialize(CDC*, CPrintData*) override {}
  void Output(int line, int row, CDC* dc, CPrintData* data) override {
    // Only the middle of the three rows carries the text, which leaves a blank row above and below
    // it. The title is not wrapped.
    if (line != 1) return;
    dc->SelectObject(&data->m_BoldFont);
    dc->SetTextAlign(TA_CENTER);
    CPrintData::LineOutput(dc, data->m_nCenterColumn, row, m_strText);
    dc->SelectObject(&data->m_NormalFont);
    // Alignment and font go back to the page defaults, since CTextData draws without setting the
    // alignment itself.
    dc->SetTextAlign(TA_LEFT);
  }
  int GetNbLines() override { return 3; }

 private:
  CString m_strText;
};

}  // namespace

// ---- word wrap

void CTextCell::WordWrap(CDC* dc, int width) {
  // Rebuilt on each call, as the widths depend on the device. The loop body runs at least once, so
  // an empty text still yields one empty line.
  m_Lines.clear();
  const int total = m_strText.GetLength();
  int offset = 0;
  do {
    // The break of the rest of the text: its leading white space is
    // skipped, lines end at a space that still fits.
    const char* rest = static_cast<const char*>(m_strText) + offset;
    const int restLength = total - offset;
    int start = 0;
    while (start < restLength && IsSpace(rest[start])) ++start;
    const char* t = rest + start;
    const int length = restLength - start;
    int end = 0;
    if (width > 0) {
      bool stopped = false;
      for (int p = 0; p < length; p += CharBytes(m_strText, offset + start + p)) {
        if (t[p] != ' ') continue;
        // Only a blank is a place to break; a tab or newline inside a line does not end it.
        if (Extent(dc, t, p) > width) {
          stopped = true;
          break;
        }
        // Remembers the last blank that still fits. With room for 11 equal characters, "alpha beta
        // gamma" fits at blanks 5 and 10 but not as a whole, so the first line is bytes 0 to 10.
        // The next pass skips the blank and stores 11 to 16.
        end = start + p;
      }
      if (!stopped && Extent(dc, t, length) <= width) end = start + length;
    }
    // Only white space was left: an empty line is stored and the offset still moves to the end,
    // which finishes the loop.
    if (length == 0) {
      end = start;
    } else if (end == 0) {
      // The first count of characters that overflows the width, at least
      // one character: a width of 0 or below gives one character a line.
      int c = 0;
      // Steps by whole characters, so a double-byte character is not split between two lines. With
      // room for three equal characters, "abcdef" becomes "abcd" and "ef".
      do c += CharBytes(m_strText, offset + start + c);
      while (c < length && width > 0 && Extent(dc, t, c) <= width);
      end = start + c;
    }
    // Stored as byte offsets into the whole text, the end not included, while start and end count
    // from the current offset.
    m_Lines.emplace_back(offset + start, offset + end);
    offset += end;
  } while (offset < total);
}

CString CTextCell::GetLine(int line) const {
  if (line < 0 || line >= GetNbLines()) return CString();
  const auto& [from, to] = m_Lines[static_cast<size_t>(line)];
  return m_strText.Mid(from, to - from);
}

// ---- free lines

void CTextFreeLine::Add(const char* text, int column, bool plain) {
  // The three lists run in parallel: one index gives a text, its column and its font, so they must
  // grow together.
  m_Texts.Add(text ? text : "");
  m_Columns.push_back(column);
  m_Plain.push_back(plain);
}

// Draws all the texts on the one row it is given, whatever the line number. They are not wrapped,
// so a long text can run into the next column.
void CTextFreeLine::Output(int, int row, CDC* dc, CPrintData* data) {
  dc->SetTextAlign(TA_LEFT);
  for (size_t i = 0; i < m_Columns.size(); ++i) {
    dc->SelectObject(m_Plain[i] ? &data->m_NormalFont : &data->m_BoldFont);
    CPrintData::LineOutput(dc, m_Columns[i], row, m_Texts[static_cast<INT_PTR>(i)]);
  }
  dc->SelectObject(&data->m_NormalFont);
}

// ---- the document

CTextDocument::~CTextDocument() { Clear(); }

// The document owns its elements. The page marks are indexes into the element list and must go
// with it.
void CTextDocument::Clear() {
  for (IElement* e : m_Elements) delete e;
  m_Elements.clear();
  m_Pages.clear();
}

// Records marks of element and line: each page starts at one mark and ends at the next, so n pages
// need n + 1 marks. An empty document gets a single mark, which encloses no page.
void CTextDocument::Paginate(CDC* dc) {
  m_Pages.clear();
  if (m_Elements.empty()) {
    m_Pages.emplace_back(0, 0);
    return;
  }
  // A page of no line could never be filled.
  const int perPage = std::max(1, m_pData->m_nLinesPerPage);
  m_Pages.emplace_back(0, 0);
  int used = 0;
  for (size_t i = 0; i < m_Elements.size(); ++i) {
    // Wrapping has to come first, because the number of lines depends on it.
    m_Elements[i]->Initialize(dc, m_pData);
    const int lines = m_Elements[i]->GetNbLines();
    used += lines;
    while (used > perPage) {
      const int at = lines + perPage - used;
      m_Pages.emplace_back(static_cast<int>(i), at);
      used = lines - at;
    }
  }
  m_Pages.emplace_back(static_cast<int>(m_Elements.size()) - 1, m_Elements.back()->GetNbLines());
}

// ---- the printer

CPrinterText::CPrinterText(UINT templateId)
    : CPrinterBase(templateId), m_pDocument(new CTextDocument(GetPrintData())), m_pCreated(new std::set<IElement*>) {
  SetDataColumns(0, 30);
}

// The document frees the elements added to it; the set holds those that were created but not
// added.
CPrinterText::~CPrinterText() {
  delete m_pDocument;
  for (IElement* e : *m_pCreated) delete e;
  delete m_pCreated;
}

void CPrinterText::Append(IElement* element, const char* function) {
  // The callers allocate with the non-throwing new, so null here means that memory ran out.
  if (!element) QN_PRINTER_RAISE(PRINTER_MEMORY, function);
  try {
    m_pDocument->m_Elements.push_back(element);
  } catch (const std::bad_alloc&) {
    delete element;
    QN_PRINTER_RAISE(PRINTER_MEMORY, function);
  }
}

// Keeps hold of an element handed out to the caller, so that the destructor can free it if it is
// not added.
void CPrinterText::Adopt(IElement* element, const char* function) {
  try {
    m_pCreated->insert(element);
  } catch (const std::bad_alloc&) {
    delete element;
    QN_PRINTER_RAISE(PRINTER_MEMORY, function);
  }
}

void CPrinterText::AddData(const char* label, const char* value) {
  Append(new (std::nothrow) CTextData(label, value), "AddData");
}

void CPrinterText::AddEmpty() { Append(new (std::nothrow) CTextEmpty, "AddEmpty"); }

void CPrinterText::AddTitle(const char* text) { Append(new (std::nothrow) CTextTitle(text), "AddTitle"); }

void CPrinterText::AddList(CListCtrl* list, int divisor) {
  Append(new (std::nothrow) CTextList(list, divisor), "AddList");
}

CTextFreeLine* CPrinterText::CreateFreeLine() {
  auto* line = new (std::nothrow) CTextFreeLine;
  if (!line) QN_PRINTER_RAISE(PRINTER_MEMORY, "CreateFreeLine");
  Adopt(line, "CreateFreeLine");
  return line;
}

void CPrinterText::AddFreeLine(CTextFreeLine* line) {
  // Only an element this printer made and still holds may be added, once.
  if (!line || !m_pCreated->count(line)) QN_PRINTER_RAISE(PRINTER_MEMORY, "AddFreeLine");
  Append(line, "AddFreeLine");
  // From here the document alone owns the line, and a second call with the same pointer is
  // refused.
  m_pCreated->erase(line);
}

CTextTable* CPrinterText::CreateTable(int columns) {
  // A negative column count is taken as 0.
  auto* table = new (std::nothrow) CTextTable(std::max(0, columns));
  if (!table) QN_PRINTER_RAISE(PRINTER_MEMORY, "CreateTable");
  Adopt(table, "CreateTable");
  return table;
}

void CPrinterText::AddTable(CTextTable* table) {
  if (!table || !m_pCreated->count(table)) QN_PRINTER_RAISE(PRINTER_MEMORY, "AddTable");
  Append(table, "AddTable");
  m_pCreated->erase(table);
}

// Elements created but not yet added are kept, and they still stop a job from starting.
void CPrinterText::ClearDoc() { m_pDocument->Clear(); }

// Columns are counted in characters. The wrap widths follow them only when the next job computes
// its layout, so set them before printing begins.
void CPrinterText::SetDataColumns(int labelColumn, int valueColumn) {
  GetPrintData()->m_nLabelColumn = labelColumn;
  GetPrintData()->m_nValueColumn = valueColumn;
}

int CPrinterText::DoPreparePrinting(CPrintInfo* info) { return PrepareOnePage(info); }

void CPrinterText::DoBeginPrinting(CDC* dc, CPrintInfo* info) {
  // A created element that was not added stops the job, since its content would be absent from the
  // printout.
  if (!m_pCreated->empty()) QN_PRINTER_RAISE(PRINTER_DYNAMIC_ELT, "OnPreparePrinting");
  // The layout supplies the rows per page and the column widths that Paginate needs, so this order
  // is fixed.
  GetPrintData()->PreparePrinting(this, dc, info);
  m_pDocument->Paginate(dc);
  const int pages = m_pDocument->PageCount();
  info->SetMaxPage(static_cast<UINT>(pages));
  if (pages == 0) QN_PRINTER_RAISE(PRINTER_DOC_EMPTY, "OnPreparePrinting");
  SetMinPage(1);
  SetMaxPage(pages);
}

void CPrinterText::DoPrint(CDC* dc, CPrintInfo* info) {
  // The header leaves the alignment centred; PrintPage sets it back to left before drawing the
  // elements.
  PrintPageHeader(dc, info);
  PrintPage(dc, info);
  PrintPageFooter(dc, info);
}

void CPrinterText::PrintPage(CDC* dc, CPrintInfo* info) {
  CPrintData* data = GetPrintData();
  dc->SelectObject(&data->m_NormalFont);
  dc->SetTextAlign(TA_LEFT);
  const auto& pages = m_pDocument->m_Pages;
  const auto& elements = m_pDocument->m_Elements;
  const int page = static_cast<int>(info->m_nCurPage);
  // Pages count from 1 and need a mark at both ends, so a number outside the document draws
  // nothing.
  if (page < 1 || page >= static_cast<int>(pages.size())) return;
  const auto [i, a] = pages[static_cast<size_t>(page - 1)];
  const auto [j, b] = pages[static_cast<size_t>(page)];
  int row = 0;
  // The row runs on across elements, while the line starts again for each one.
  auto draw = [&](int element, int from, int to) {
    for (int line = from; line < to; ++line) elements[static_cast<size_t>(element)]->Output(line, row++, dc, data);
  };
  // The page lies within one element, so only the lines between the two marks are drawn.
  if (i == j) {
    draw(i, a, b);
    return;
  }
  draw(i, a, elements[static_cast<size_t>(i)]->GetNbLines());
  for (int k = i + 1; k < j; ++k) draw(k, 0, elements[static_cast<size_t>(k)]->GetNbLines());
  draw(j, 0, b);
}

}  // namespace QuorvNet::QNPrinter

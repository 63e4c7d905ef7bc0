#pragma once
// CPrinterText: a text document of data lines (label and value), titles,
// empty lines, free lines (pieces at character columns) and tables, laid
// out again for every job (texts word-wrap to pixel widths) and split into
// pages of the layout's lines per page; an element may run over any number
// of pages, line by line.
#include <set>
#include <utility>
#include <vector>

#include "QNPrinter.h"
#include "platform/mfc/coll.h"

class CListCtrl;

namespace QuorvNet::QNPrinter {

struct IElement {
  virtual ~IElement() = default;
  virtual void Initialize(CDC* dc, CPrintData* data) = 0;
  virtual void Output(int line, int row, CDC* dc, CPrintData* data) = 0;
  virtual int GetNbLines() = 0;
};

// A text and its lines after wrapping (start and end offsets).
class CTextCell {
 public:
  CTextCell() = default;
  explicit CTextCell(const char* text) : m_strText(text ? text : "") {}
  // Breaks at spaces so that each line fits `width` pixels with the DC's
  // font; a word wider than that is cut after the character that makes it
  // overflow. A width of 0 or below gives one character per line.
  void WordWrap(CDC* dc, int width);
  int GetNbLines() const { return static_cast<int>(m_Lines.size()); }
  CString GetLine(int line) const;
  const CString& GetText() const { return m_strText; }
  void SetText(const char* text) { m_strText = text ? text : ""; }

 private:
  CString m_strText;
  std::vector<std::pair<int, int>> m_Lines;
};

class CPrinterText;

class CTextFreeLine : public IElement {
 public:
  // Appends a piece at a character column, bold unless plain.
  void Add(const char* text, int column, bool plain);
  void Initialize(CDC*, CPrintData*) override {}
  void Output(int line, int row, CDC* dc, CPrintData* data) override;
  int GetNbLines() override { return 1; }

 private:
  friend class CPrinterText;
  CTextFreeLine() = default;
  CStringArray m_Texts;
  std::vector<int> m_Columns;
  std::vector<bool> m_Plain;
};

struct CTextColumn {
  unsigned char m_nAlign = 0;  // 2 centre, else left
  int m_nSize = 0;             // nominal width in characters
  CString m_strTitle;
  int m_nPixelWidth = 0;
  int m_nStartColumn = 0;
};

class CTextTable : public IElement {
 public:
  void SetColumn(int index, int size, unsigned char align, const char* title);
  void SetSize(int index, int size);
  // The first column-count texts become a row; missing cells are empty.
  void AddLine(const CStringArray& texts);
  void Initialize(CDC* dc, CPrintData* data) override;
  void Output(int line, int row, CDC* dc, CPrintData* data) override;
  int GetNbLines() override { return m_nRowLines + 3; }
  const CTextColumn& Column(int index) const { return m_Columns[static_cast<size_t>(index)]; }
  int RowHeight(int row) const { return m_RowHeights[static_cast<size_t>(row)]; }

 private:
  friend class CPrinterText;
  friend class CTextList;
  explicit CTextTable(int columns);
  // The columns' widths in characters for a line of `lineChars`, and the
  // table's width (each column and 5 characters after it).
  int JustifyTableSize(int lineChars, std::vector<int>& widths) const;
  void DefineAbcisses(CPrintData* data);
  void OutputTitle(int row, CDC* dc, CPrintData* data);
  void OutputRows(int line, int row, CDC* dc, CPrintData* data);
  // The table row that holds row line `line`, and that row's first line.
  int GetBaseIndex(int line, int& first) const;

  int m_nColumns;
  int m_nRowLines = 0;
  std::vector<CTextColumn> m_Columns;
  std::vector<CTextCell> m_Cells;
  std::vector<int> m_RowHeights;
};

// A table copied from a list control.
class CTextList : public IElement {
 public:
  ~CTextList() override;
  void Initialize(CDC* dc, CPrintData* data) override { m_pTable->Initialize(dc, data); }
  void Output(int line, int row, CDC* dc, CPrintData* data) override { m_pTable->Output(line, row, dc, data); }
  int GetNbLines() override { return m_pTable->GetNbLines(); }
  CTextTable* GetTable() const { return m_pTable; }

 private:
  friend class CPrinterText;
  CTextList(CListCtrl* list, int divisor);
  CTextTable* m_pTable = nullptr;
  CListCtrl* m_pList = nullptr;
};

struct CTextDocument {
  explicit CTextDocument(CPrintData* data) : m_pData(data) {}
  ~CTextDocument();
  void Clear();
  // Lays every element out for the DC and fills the page index.
  void Paginate(CDC* dc);
  int PageCount() const { return m_Pages.empty() ? 0 : static_cast<int>(m_Pages.size()) - 1; }

  CPrintData* m_pData;
  std::vector<IElement*> m_Elements;
  // Pair k - 1 is where page k starts, pair k where it ends (element, line).
  std::vector<std::pair<int, int>> m_Pages;
};

class CPrinterText : public CPrinterBase {
 public:
  explicit CPrinterText(UINT templateId = 128);
  ~CPrinterText() override;

  void AddData(const char* label, const char* value);
  void AddEmpty();
  void AddTitle(const char* text);
  void AddList(CListCtrl* list, int divisor);
  CTextFreeLine* CreateFreeLine();
  void AddFreeLine(CTextFreeLine* line);
  CTextTable* CreateTable(int columns);
  void AddTable(CTextTable* table);
  void ClearDoc();
  void SetDataColumns(int labelColumn, int valueColumn);
  const CTextDocument& Document() const { return *m_pDocument; }

 protected:
  int DoPreparePrinting(CPrintInfo* info) override;
  void DoBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void DoPrint(CDC* dc, CPrintInfo* info) override;
  void DoEndPrinting(CDC*, CPrintInfo*) override {}
  void PrintPage(CDC* dc, CPrintInfo* info);

 private:
  // Appends an element the document takes over (raises PRINTER_MEMORY with
  // the function's name when it cannot be stored).
  void Append(IElement* element, const char* function);
  void Adopt(IElement* element, const char* function);
  CTextDocument* m_pDocument;
  std::set<IElement*>* m_pCreated;
};

}  // namespace QuorvNet::QNPrinter

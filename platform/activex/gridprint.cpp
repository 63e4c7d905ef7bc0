// Printing the sheet onto a printer's pages.
//
// Header and footer texts take codes: /l /c /r align what follows left,
// centred or right; /p is the page number; /n starts a new line; /fb1 /fb0
// bold on/off, /fi1 /fi0 italic, /fu1 /fu0 underline, /fs<n> size step n
// (9 points for 1, 3 more per step), /fz"<points>" a size in points (it
// wins over the size step), /fn"<name>" a font face (empty: the plain
// font), /fk1 /fk0 strike-out, /f0 back to the plain font. Settings
// 79 and 80 print the column headers and the row headers; 92 prints the
// grid lines. Rows run to the last row that holds a text; columns that do
// not fit the page width go to further pages (down first, then across).
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gridview.h"
#include "platform/print.h"

namespace platform::activex {

namespace {

struct Segment {
  int align = 0;  // 0 left, 1 centre, 2 right
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int sizeStep = 1;
  double points = 0;  // 0: by the size step
  std::string face;   // empty: the plain font
  std::string text;
};
using Line = std::vector<Segment>;

std::vector<Line> ParseCodes(const std::string& codes, int page) {
  std::vector<Line> lines(1);
  Segment cur;
  auto flush = [&] {
    if (!cur.text.empty()) lines.back().push_back(cur);
    cur.text.clear();
  };
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '/' || i + 1 >= codes.size()) {
      cur.text += codes[i];
      continue;
    }
    const char c = codes[i + 1];
    if (c == 'l' || c == 'c' || c == 'r') {
      flush();
      cur.align = c == 'l' ? 0 : c == 'c' ? 1 : 2;
      ++i;
    } else if (c == 'p') {
      cur.text += std::to_string(page);
      ++i;
    } else if (c == 'n') {
      flush();
      lines.emplace_back();
      ++i;
    } else if (c == 'f' && i + 2 < codes.size()) {
      const char k = codes[i + 2];
      flush();
      if (k == '0') {
        const int align = cur.align;
        cur = Segment{};
        cur.align = align;
        i += 2;
      } else if ((k == 'b' || k == 'i' || k == 'u' || k == 'k') && i + 3 < codes.size()) {
        const bool on = codes[i + 3] != '0';
        (k == 'b' ? cur.bold : k == 'i' ? cur.italic : k == 'u' ? cur.underline : cur.strikeOut) = on;
        i += 3;
      } else if ((k == 'n' || k == 'z') && i + 3 < codes.size() && codes[i + 3] == '"') {
        const size_t close = codes.find('"', i + 4);
        const std::string value = codes.substr(i + 4, close == std::string::npos ? std::string::npos : close - i - 4);
        if (k == 'n')
          cur.face = value;
        else
          cur.points = std::clamp(std::atof(value.c_str()), 0.0, 400.0);
        i = close == std::string::npos ? codes.size() : close;
      } else if (k == 's') {
        size_t j = i + 3;
        int n = 0;
        while (j < codes.size() && std::isdigit(static_cast<unsigned char>(codes[j]))) n = n * 10 + (codes[j++] - '0');
        cur.sizeStep = std::clamp(n, 1, 20);
        i = j - 1;
      } else {
        cur.text += '/';
      }
    } else {
      cur.text += '/';
    }
  }
  flush();
  return lines;
}

QFont SegmentFont(const Segment& s, double dpi) {
  QFont f(s.face.empty() ? QString("MS UI Gothic") : ToQString(s.face));
  const double points = s.points > 0 ? s.points : 9.0 + 3.0 * (s.sizeStep - 1);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi / 72.0))));
  f.setStrikeOut(s.strikeOut);
  f.setBold(s.bold);
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  return f;
}

int LineHeight(const Line& line, double dpi) {
  int h = QFontMetrics(SegmentFont(Segment{}, dpi)).height();
  for (const auto& s : line) h = std::max(h, QFontMetrics(SegmentFont(s, dpi)).height());
  return h;
}

int BlockHeight(const std::vector<Line>& lines, double dpi) {
  int h = 0;
  for (const auto& l : lines) h += LineHeight(l, dpi);
  return h;
}

void DrawCodes(QPainter& p, const std::vector<Line>& lines, const QRect& area, double dpi) {
  int y = area.top();
  for (const auto& line : lines) {
    const int h = LineHeight(line, dpi);
    int x[3] = {area.left(), 0, 0};
    int widths[3] = {0, 0, 0};
    for (const auto& s : line) widths[s.align] += QFontMetrics(SegmentFont(s, dpi)).horizontalAdvance(ToQString(s.text));
    x[1] = area.left() + (area.width() - widths[1]) / 2;
    x[2] = area.right() - widths[2];
    for (const auto& s : line) {
      const QFont f = SegmentFont(s, dpi);
      p.setFont(f);
      p.setPen(Qt::black);
      const QString t = ToQString(s.text);
      p.drawText(QPoint(x[s.align], y + QFontMetrics(f).ascent()), t);
      x[s.align] += QFontMetrics(f).horizontalAdvance(t);
    }
    y += h;
  }
}

}  // namespace

struct PrintLayout {
  double dpiX = 300, dpiY = 300;
  QRect content;           // in page coordinates (after rotation for landscape)
  int pageWidth = 0, pageHeight = 0;
  std::vector<std::vector<LONG>> bands;  // columns per page across
  std::vector<std::pair<LONG, LONG>> rowPages;
  int headerHeight = 0, footerHeight = 0, colHeaderHeight = 0, rowHeaderWidth = 0;
};

// The header rows the sheet shows, top first.
static std::vector<LONG> HeaderRowsShown(const SpreadGrid& g) {
  if (g.HeaderRowCount() == 2) return {kHeaderRow, kHeaderRow2};
  return {kHeaderRow};
}

static PrintLayout Layout(const SpreadGrid& g, const PrintSettings& ps, int width, int height, int offX, int offY,
                          double dpiX, double dpiY, std::function<double(LONG)> colPx, std::function<double(LONG)> rowPx,
                          LONG maxCols, LONG lastRow, bool colHeaders, bool rowHeaders) {
  PrintLayout l;
  l.dpiX = dpiX;
  l.dpiY = dpiY;
  const bool landscape = ps.orientation == 2;
  l.pageWidth = landscape ? height : width;
  l.pageHeight = landscape ? width : height;
  const int ox = landscape ? offY : offX, oy = landscape ? offX : offY;
  auto tw = [](LONG twips, double dpi, int off) { return std::max(0, static_cast<int>(twips * dpi / 1440.0) - off); };
  const int left = tw(ps.marginLeft, dpiX, ox), top = tw(ps.marginTop, dpiY, oy);
  const int right = std::max(left + 1, l.pageWidth - tw(ps.marginRight, dpiX, 0));
  const int bottom = std::max(top + 1, l.pageHeight - tw(ps.marginBottom, dpiY, 0));
  l.headerHeight = BlockHeight(ParseCodes(ps.header, 1), dpiY);
  l.footerHeight = BlockHeight(ParseCodes(ps.footer, 1), dpiY);
  l.content = QRect(QPoint(left, top + l.headerHeight), QPoint(right, bottom - l.footerHeight));
  // Every header row the sheet shows prints: a sheet with two keeps its
  // names where it shows them, in either row or across both.
  l.colHeaderHeight = 0;
  if (colHeaders)
    for (LONG r : HeaderRowsShown(g)) l.colHeaderHeight += static_cast<int>(rowPx(r));
  l.rowHeaderWidth = rowHeaders ? static_cast<int>(colPx(0)) : 0;
  const int usableW = std::max(1, l.content.width() - l.rowHeaderWidth);
  const int usableH = std::max(1, l.content.height() - l.colHeaderHeight);
  std::vector<LONG> band;
  double w = 0;
  for (LONG c = 1; c <= maxCols; ++c) {
    if (g.IsColumnHidden(c)) continue;
    const double cw = colPx(c);
    if (!band.empty() && w + cw > usableW) {
      l.bands.push_back(band);
      band.clear();
      w = 0;
    }
    band.push_back(c);
    w += cw;
  }
  if (!band.empty()) l.bands.push_back(band);
  LONG first = 1;
  double h = 0;
  for (LONG r = 1; r <= lastRow; ++r) {
    const double rh = rowPx(r);
    if (r > first && h + rh > usableH) {
      l.rowPages.emplace_back(first, r - 1);
      first = r;
      h = 0;
    }
    h += rh;
  }
  if (lastRow >= 1) l.rowPages.emplace_back(first, lastRow);
  if (l.bands.empty() || l.rowPages.empty()) {
    l.bands = {{}};
    l.rowPages = {{1, 0}};
  }
  return l;
}

bool SpreadGrid::IsColumnHidden(LONG col) const { return hiddenCols_.count(col) != 0; }

LONG SpreadGrid::LastPrintedRow() const {
  LONG last = 0;
  for (const auto& [key, cell] : cells_)
    if (key.first >= 1 && key.first <= maxRows_ && !cell.text.empty()) last = std::max(last, key.first);
  return last;
}

static PrintLayout LayoutFor(const SpreadGrid& g, int width, int height, int offX, int offY, double dpiX,
                             double dpiY) {
  const PrintSettings& ps = g.Print();
  auto opt = [&](LONG id) {
    auto it = ps.options.find(id);
    return it != ps.options.end() && it->second != 0;
  };
  auto colPx = [&](LONG c) { return std::lround(ColPixels(g.GetColWidth(c)) * dpiX / 96.0) * 1.0; };
  auto rowPx = [&](LONG r) { return std::lround(RowPixels(g.GetRowHeight(r)) * dpiY / 96.0) * 1.0; };
  // Column headers print the sheet's own header texts: a sheet whose
  // header row holds none prints no header row (never the column letters).
  bool named = false;
  for (LONG r : HeaderRowsShown(g))
    for (LONG c = 1; c <= g.GetMaxCols() && !named; ++c) named = !g.IsColumnHidden(c) && !g.CellText(c, r).empty();
  return Layout(g, ps, width, height, offX, offY, dpiX, dpiY, colPx, rowPx, g.GetMaxCols(), g.LastPrintedRow(),
                opt(79) && named, opt(80));
}

LONG SpreadGrid::GetPrintPageCount() const {
  platform::print::PageMetrics m;
  if (CPrinterDC* dc = CPrinterDC::FromHandle(reinterpret_cast<HDC>(printDC_))) {
    m.dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m.dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    m.width = dc->GetDeviceCaps(HORZRES);
    m.height = dc->GetDeviceCaps(VERTRES);
    m.offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
    m.offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
  }
  const PrintLayout l = LayoutFor(*this, m.width, m.height, m.offsetX, m.offsetY, m.dpiX, m.dpiY);
  return static_cast<LONG>(l.bands.size() * l.rowPages.size());
}

BOOL SpreadGrid::PrintSheet() {
  CPrinterDC* dc = CPrinterDC::FromHandle(reinterpret_cast<HDC>(printDC_));
  if (!dc) return FALSE;
  const double dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  const int width = dc->GetDeviceCaps(HORZRES), height = dc->GetDeviceCaps(VERTRES);
  if (width <= 0 || height <= 0 || dpiX <= 0 || dpiY <= 0) return FALSE;
  const PrintLayout l = LayoutFor(*this, width, height, dc->GetDeviceCaps(PHYSICALOFFSETX),
                                  dc->GetDeviceCaps(PHYSICALOFFSETY), dpiX, dpiY);
  auto opt = [&](LONG id) {
    auto it = print_.options.find(id);
    return it != print_.options.end() && it->second != 0;
  };
  DOCINFO info{};
  info.cbSize = sizeof info;
  const std::string title = print_.texts.count(85) ? print_.texts.at(85) : std::string("Sheet");
  info.lpszDocName = title.c_str();
  if (dc->StartDoc(&info) <= 0) return FALSE;
  int page = 0;
  for (const auto& band : l.bands) {
    for (const auto& [r1, r2] : l.rowPages) {
      ++page;
      if (dc->StartPage() <= 0) {
        dc->AbortDoc();
        return FALSE;
      }
      QPainter* p = dc->Painter();
      if (!p) {
        dc->AbortDoc();
        return FALSE;
      }
      p->save();
      if (print_.orientation == 2) {
        p->translate(width, 0);
        p->rotate(90);
      }
      const auto top = l.content.top() - l.headerHeight;
      DrawCodes(*p, ParseCodes(print_.header, page), QRect(l.content.left(), top, l.content.width(), l.headerHeight),
                dpiY);
      auto colPx = [&](LONG c) { return static_cast<int>(std::lround(ColPixels(GetColWidth(c)) * dpiX / 96.0)); };
      auto rowPx = [&](LONG r) { return static_cast<int>(std::lround(RowPixels(GetRowHeight(r)) * dpiY / 96.0)); };
      auto fontFor = [&](LONG c, LONG r) {
        const GridFont gf = FontAt(c, r);
        QFont f = ToQFont(gf);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(gf.size * dpiY / 72.0))));
        return f;
      };
      // A cell's fill and borders, then its text in `textRect` (the cell, or
      // more when a left-aligned text runs on over empty cells).
      auto drawText = [&](const QRect& textRect, LONG c, LONG r, const std::string& text, bool header) {
        const CellFormat f = FormatAt(c, r);
        p->setFont(fontFor(c, r));
        p->setPen(ToQColor(opt(83) || header ? ForeAt(c, r) : 0));
        const int a = header ? 2 : f.hAlign;
        const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        p->drawText(textRect.adjusted(4, 0, -4, 0), h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
      };
      auto drawCell = [&](const QRect& rect, LONG c, LONG r, const std::string& text, bool header) {
        p->fillRect(rect, opt(83) || header ? ToQColor(BackAt(c, r)) : QColor(Qt::white));
        if (header || opt(92)) {
          p->setPen(QPen(QColor(160, 160, 160), 0));
          p->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        if (header) {
          drawText(rect, c, r, text, true);
          return;
        }
        const CellFormat f = FormatAt(c, r);
        const QLine edges[4] = {QLine(rect.topLeft(), rect.bottomLeft()), QLine(rect.topRight(), rect.bottomRight()),
                                QLine(rect.topLeft(), rect.topRight()), QLine(rect.bottomLeft(), rect.bottomRight())};
        for (size_t side = 0; side < 4; ++side) {
          if (f.border[side].style == 0) continue;
          p->setPen(QPen(ToQColor(f.border[side].colour), std::max(1.0, dpiX / 96.0)));
          p->drawLine(edges[side]);
        }
      };
      int y = l.content.top();
      if (l.colHeaderHeight > 0) {
        // Each header cell as the sheet shows it: a name spanning columns
        // or both header rows prints once over them (from the band's first
        // column when it starts on an earlier page); a row of no height
        // prints nothing of its own.
        const std::vector<LONG> headerRows = HeaderRowsShown(*this);
        int rowY = y;
        for (size_t hi = 0; hi < headerRows.size(); ++hi) {
          const LONG hr = headerRows[hi];
          int x = l.content.left() + l.rowHeaderWidth;
          for (size_t i = 0; i < band.size(); ++i) {
            const LONG c = band[i];
            LONG ac = c, ar = hr, nc = 1, nr = 1;
            const LONG state = GetCellSpan(c, hr, &ac, &ar, &nc, &nr);
            const bool starts = state != 2 || (i == 0 && ar == hr);
            if (starts) {
              int w = 0;
              for (size_t k = i; k < band.size() && band[k] < ac + nc; ++k) w += colPx(band[k]);
              int h = 0;
              for (size_t k = hi; k < headerRows.size() && headerRows[k] < ar + nr; ++k) h += rowPx(headerRows[k]);
              if (w > 0 && h > 0) drawCell(QRect(x, rowY, w, h), ac, ar, CellText(ac, ar), true);
            }
            x += colPx(c);
          }
          rowY += rowPx(hr);
        }
        y += l.colHeaderHeight;
      }
      for (LONG r = r1; r <= r2; ++r) {
        int x = l.content.left();
        if (l.rowHeaderWidth > 0) {
          const std::string t = CellText(0, r);
          drawCell(QRect(x, y, l.rowHeaderWidth, rowPx(r)), 0, r, t.empty() ? std::to_string(r) : t, true);
          x += l.rowHeaderWidth;
        }
        struct Shown {
          QRect rect;
          LONG c;
          bool spanned;
        };
        std::vector<Shown> cells;
        for (LONG c : band) {
          LONG ac, ar, nc, nr;
          const LONG state = GetCellSpan(c, r, &ac, &ar, &nc, &nr);
          int w = colPx(c), h = rowPx(r);
          if (state == 1) {
            w = 0;
            for (LONG k = c; k < c + nc; ++k)
              if (!IsColumnHidden(k)) w += colPx(k);
            h = 0;
            for (LONG k = r; k < r + nr && k <= r2; ++k) h += rowPx(k);
          }
          if (state != 2) {
            drawCell(QRect(x, y, w, h), c, r, CellText(c, r), false);
            cells.push_back({QRect(x, y, w, h), c, state != 0});
          }
          x += colPx(c);
        }
        // Texts over the fills: a left-aligned text runs on over the empty
        // cells to its right, as a sheet shows it.
        for (std::size_t i = 0; i < cells.size(); ++i) {
          const std::string text = CellText(cells[i].c, r);
          if (text.empty()) continue;
          QRect area = cells[i].rect;
          if (FormatAt(cells[i].c, r).hAlign == 0) {
            std::size_t k = i + 1;
            for (; !cells[i].spanned && k < cells.size() && !cells[k].spanned && CellText(cells[k].c, r).empty(); ++k)
              area.setRight(cells[k].rect.right());
            // Past the band's last column the page's own width is free:
            // a long text there runs on to the right edge, never cut.
            if (k >= cells.size()) area.setRight(std::max(area.right(), l.content.right()));
          }
          drawText(area, cells[i].c, r, text, false);
        }
        y += rowPx(r);
      }
      DrawCodes(*p, ParseCodes(print_.footer, page),
                QRect(l.content.left(), l.content.bottom(), l.content.width(), l.footerHeight), dpiY);
      p->restore();
      if (dc->EndPage() <= 0) {
        dc->AbortDoc();
        return FALSE;
      }
    }
  }
  return dc->EndDoc() > 0 ? TRUE : FALSE;
}

}  // namespace platform::activex

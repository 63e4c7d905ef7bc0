// Text on a device context: drawn, laid out in a rectangle, and measured.
#include "platform/mfc/dc.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "dchelpers.h"
#include "qtpeer.h"

using namespace platform::mfc::drawing;

namespace {

// Display text: '&' marks the next character as a mnemonic and is not drawn.
QString DisplayText(const char* text, int count, bool prefix) {
  if (!text) return {};
  std::string bytes(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
  QString s = platform::FromSjis(bytes);
  if (!prefix) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out += s[i];
  }
  return out;
}

// The width and height of a text in a font, kept by font and text: the
// same font and text always measure the same, and charts measure their
// labels again at every paint.
struct Measured {
  int advance, height;
};
// A font as a key of the caches below: the default font, or the logical
// font it was made from.
std::string FontKey(const CFont* font, const QFont& qfont) {
  if (&qfont == &DefaultFont()) return std::string(1, 'D');
  std::string key(1, 'F');
  key.append(reinterpret_cast<const char*>(&font->m_log), sizeof(LOGFONT));
  return key;
}

Measured Measure(const CFont* font, const QString& text) {
  thread_local std::unordered_map<std::string, Measured> known;
  const QFont& qfont = font ? font->Font() : DefaultFont();
  std::string key = FontKey(font, qfont);
  key.append(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * sizeof(char16_t));
  if (auto found = known.find(key); found != known.end()) return found->second;
  const QFontMetrics fm(qfont);
  const Measured measured{fm.horizontalAdvance(text), fm.height()};
  if (known.size() >= 4096) known.clear();
  known.emplace(std::move(key), measured);
  return measured;
}

// Whether a text surely fits `width` without being shaped: each of its
// characters printable ASCII, and their advances in the font, with two
// pixels each to spare for kerning and rounding, within the width. False
// says nothing. A rate drawn once is a new text each time: measuring it
// would shape it once more than drawing it does.
bool SurelyWithin(const CFont* font, const QString& text, int width) {
  constexpr char16_t kFirst = 0x20, kLast = 0x7E;
  constexpr int kSpare = 2;
  thread_local std::unordered_map<std::string, std::array<int, kLast - kFirst + 1>> advances;
  const QFont& qfont = font ? font->Font() : DefaultFont();
  std::string key = FontKey(font, qfont);
  auto found = advances.find(key);
  if (found == advances.end()) {
    if (advances.size() >= 256) advances.clear();
    const QFontMetrics fm(qfont);
    std::array<int, kLast - kFirst + 1> table{};
    for (char16_t c = kFirst; c <= kLast; ++c) table[c - kFirst] = fm.horizontalAdvance(QChar(c));
    found = advances.emplace(std::move(key), table).first;
  }
  long long total = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < kFirst || u > kLast) return false;
    total += found->second[u - kFirst] + kSpare;
    if (total > width) return false;
  }
  return true;
}

// Prices are drawn again at every rate, each time a new text: shaping it
// is most of what drawing it costs. A text made only of digits and the few
// signs prices are written with is drawn from the glyphs of its characters,
// known per font, placed as the painter's own one-line layout places them.
// A font is used so only when shaping each of those characters alone and
// every pair of them gives the same glyphs and advances as putting the
// single glyphs side by side (no kerning, ligature or fallback font among
// them); any other font, text or state is drawn by the painter as before.
constexpr std::string_view kRunCharacters = "0123456789.,+-";

struct GlyphFont {
  bool usable = false;
  QRawFont raw;
  std::array<quint32, 128> glyph{};
  std::array<int, 128> advance{};  // in 64ths of a pixel, as the layout keeps them
  int ascent = 0, descent = 0;     // 64ths
  int metricsHeight = 0;           // the DC's measure of a line, as DrawText returns it
};

// One line of `text` in the painter's font as its layout gives it.
struct ShapedLine {
  bool valid = false;
  QRawFont raw;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int width = 0, ascent = 0, descent = 0;  // 64ths
};

int Sixty4ths(qreal v) { return qRound(v * 64); }

ShapedLine ShapeLine(const QString& text, const QFont& font, QPaintDevice* device) {
  ShapedLine shaped;
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return shaped;
  }
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  const bool more = layout.createLine().isValid();
  layout.endLayout();
  const QList<QGlyphRun> runs = line.glyphRuns();
  if (more || runs.size() != 1) return shaped;
  shaped.valid = true;
  shaped.raw = runs[0].rawFont();
  shaped.glyphs = runs[0].glyphIndexes();
  shaped.positions = runs[0].positions();
  shaped.width = Sixty4ths(line.naturalTextWidth());
  shaped.ascent = Sixty4ths(line.ascent());
  shaped.descent = Sixty4ths(line.descent());
  if (Sixty4ths(line.horizontalAdvance()) != shaped.width) shaped.valid = false;
  return shaped;
}

GlyphFont LearnGlyphFont(const QFont& deviceFont, const QFont& dcFont, QPaintDevice* device) {
  GlyphFont known;
  known.metricsHeight = QFontMetrics(dcFont).height();
  bool first = true;
  for (char c : kRunCharacters) {
    const ShapedLine one = ShapeLine(QString(QLatin1Char(c)), deviceFont, device);
    if (!one.valid || one.glyphs.size() != 1 || one.positions.size() != 1) return known;
    if (first) {
      known.raw = one.raw;
      known.ascent = one.ascent;
      known.descent = one.descent;
      first = false;
    }
    if (!(one.raw == known.raw) || one.ascent != known.ascent || one.descent != known.descent) return known;
    if (one.positions[0] != QPointF(0, one.ascent / 64.0)) return known;
    known.glyph[static_cast<unsigned char>(c)] = one.glyphs[0];
    known.advance[static_cast<unsigned char>(c)] = one.width;
  }
  for (char a : kRunCharacters)
    for (char b : kRunCharacters) {
      const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
      const ShapedLine two = ShapeLine(pair, deviceFont, device);
      const int first64 = known.advance[static_cast<unsigned char>(a)];
      if (!two.valid || !(two.raw == known.raw) || two.glyphs.size() != 2 || two.positions.size() != 2 ||
          two.glyphs[0] != known.glyph[static_cast<unsigned char>(a)] ||
          two.glyphs[1] != known.glyph[static_cast<unsigned char>(b)] ||
          two.positions[0] != QPointF(0, known.ascent / 64.0) ||
          two.positions[1] != QPointF(first64 / 64.0, known.ascent / 64.0) ||
          two.width != first64 + known.advance[static_cast<unsigned char>(b)])
        return known;
    }
  known.usable = true;
  return known;
}

// The fonts learnt on this thread. They hold font engines, which must go
// before the application's font database does: the GUI thread's are
// dropped when the application ends, another thread's when it ends.
using GlyphFonts = std::unordered_map<std::string, GlyphFont>;

struct GlyphFontsOfThread {
  GlyphFonts* fonts = new GlyphFonts;
  ~GlyphFontsOfThread() {
    if (QCoreApplication::instance()) {
      delete fonts;
      return;
    }
    // Too late to free the engines: kept where they can still be reached.
    static auto* kept = new std::vector<GlyphFonts*>;
    kept->push_back(fonts);
  }
};

GlyphFonts& GlyphFontsHere() {
  thread_local GlyphFontsOfThread here;
  static bool routineAdded = false;
  QCoreApplication* app = QCoreApplication::instance();
  if (!routineAdded && app && app->thread() == QThread::currentThread()) {
    routineAdded = true;
    qAddPostRoutine([] { GlyphFontsHere().clear(); });
  }
  return *here.fonts;
}

const GlyphFont& GlyphFontOf(const CFont* font, const QFont& dcFont, QPainter& p) {
  GlyphFonts& fonts = GlyphFontsHere();
  std::string key = FontKey(font, dcFont);
  const int dpi = p.device()->logicalDpiY();
  key.append(reinterpret_cast<const char*>(&dpi), sizeof dpi);
  if (auto found = fonts.find(key); found != fonts.end()) return found->second;
  if (fonts.size() >= 64) fonts.clear();
  return fonts.emplace(std::move(key), LearnGlyphFont(p.font(), dcFont, p.device())).first->second;
}

// Draws one line of known glyphs into `r` as the painter's drawText(r,
// flags, text) would; false where that cannot be sure, having drawn
// nothing. `height` receives what DrawText returns for a fitting line.
bool DrawKnownGlyphs(QPainter& p, const CFont* font, const QFont& dcFont, std::string_view text, const QRect& r,
                     UINT format, const QColor& color, int* height) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (kRunCharacters.find(c) == std::string_view::npos) return false;
  // Digits and these signs have no direction of their own: a painter that
  // takes it from the text lays them out left to right.
  if (p.device()->devType() != QInternal::Image || p.layoutDirection() == Qt::RightToLeft) return false;
  const QTransform& t = p.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) return false;
  if (dcFont.underline() || dcFont.overline() || dcFont.strikeOut() || dcFont.letterSpacing() != 0 ||
      dcFont.wordSpacing() != 0 || dcFont.capitalization() != QFont::MixedCase)
    return false;
  p.setFont(dcFont);
  const GlyphFont& known = GlyphFontOf(font, dcFont, p);
  if (!known.usable) return false;
  int width = 0;
  for (char c : text) width += known.advance[static_cast<unsigned char>(c)];
  const int lineHeight = known.ascent + known.descent;
  // The line fits without cutting.
  if (known.metricsHeight > r.height() || width > r.width() * 64 || lineHeight > r.height() * 64) return false;
  // The layout places the line at the rectangle's corner plus the offset
  // of its alignment, computed in pixels and cut to a 64th (towards zero):
  // in 128ths of a pixel here, then halved the same way.
  int x = r.x() * 64, y = r.y() * 64;
  if (format & DT_CENTER) x = (2 * x + r.width() * 64 - width) / 2;
  else if (format & DT_RIGHT) x += r.width() * 64 - width;
  if (format & DT_VCENTER) y = (2 * y + r.height() * 64 - lineHeight) / 2;
  else if (format & DT_BOTTOM) y += r.height() * 64 - lineHeight;
  y += known.ascent;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(text.size()));
  positions.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) {
    glyphs.append(known.glyph[static_cast<unsigned char>(c)]);
    positions.append(QPointF(x / 64.0, y / 64.0));
    x += known.advance[static_cast<unsigned char>(c)];
  }
  QGlyphRun run;
  run.setRawFont(known.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(color);
  p.drawGlyphRun(QPointF(0, 0), run);
  *height = known.metricsHeight;
  return true;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
  QPainter* p = Active();
  if (!p) return FALSE;
  const QFont& font = font_ ? font_->Font() : DefaultFont();
  QString s = DisplayText(text, count, false);
  QFontMetrics fm(font);
  p->setFont(font);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // A font with an escapement writes along that angle (tenths of a degree,
  // counter-clockwise) about the reference point.
  const LONG escapement = font_ ? font_->m_log.lfEscapement : 0;
  p->save();
  if (escapement != 0) {
    p->translate(x, y);
    p->rotate(-escapement / 10.0);
    p->translate(-x, -y);
  }
  QRect box(x, y, fm.horizontalAdvance(s), fm.height());
  if ((textAlign_ & TA_CENTER) == TA_CENTER) box.moveLeft(x - box.width() / 2);
  else if (textAlign_ & TA_RIGHT) box.moveLeft(x - box.width());
  if ((textAlign_ & TA_BASELINE) == TA_BASELINE) box.moveTop(y - fm.ascent());
  else if (textAlign_ & TA_BOTTOM) box.moveTop(y - box.height());
  if (bkMode_ == OPAQUE) p->fillRect(box, Q(bkColor_));
  p->setPen(Q(textColor_));
  p->drawText(box.left(), box.top() + fm.ascent(), s);
  p->restore();
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count, int*) {
  if (rect && (options & 2 /* ETO_OPAQUE */)) FillSolidRect(rect, bkColor_);
  int mode = bkMode_;
  if (rect && (options & 2)) bkMode_ = TRANSPARENT;
  BOOL ok = TextOut(x, y, text, static_cast<int>(count));
  bkMode_ = mode;
  return ok;
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  const QFont& font = font_ ? font_->Font() : DefaultFont();
  if (text && (format & DT_SINGLELINE) && !(format & DT_CALCRECT) && bkMode_ != OPAQUE) {
    QPainter* p = Active();
    if (!p) return 0;
    const std::string_view bytes(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    int height = 0;
    if (DrawKnownGlyphs(*p, font_, font, bytes, QR(rect->left, rect->top, rect->right, rect->bottom), format,
                        Q(textColor_), &height))
      return height;
  }
  QFontMetrics fm(font);
  QString s = DisplayText(text, count, !(format & DT_NOPREFIX));
  QRect r = QR(rect->left, rect->top, rect->right, rect->bottom);
  int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  // The ellipsis ends a line that is too wide; text that breaks at words
  // wraps instead, and each line of a text of several lines is cut alone.
  if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) {
    s = fm.elidedText(s, Qt::ElideRight, r.width());
  } else if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK)) {
    QStringList lines = s.split(u'\n');
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, r.width());
    s = lines.join(u'\n');
  }
  if (format & DT_PATH_ELLIPSIS) s = fm.elidedText(s, Qt::ElideMiddle, r.width());
  const bool single = (format & DT_SINGLELINE) || !s.contains(u'\n');
  // A single line that fits its rectangle needs neither its bounds nor a clip.
  const bool fits = single && fm.height() <= r.height() &&
                    (SurelyWithin(font_, s, r.width()) || Measure(font_, s).advance <= r.width());
  QRect bound;
  if ((format & DT_CALCRECT) || bkMode_ == OPAQUE || !fits) bound = fm.boundingRect(r, flags, s);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + bound.width();
    rect->bottom = rect->top + bound.height();
    return bound.height();
  }
  QPainter* p = Active();
  if (!p) return 0;
  p->setFont(font);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (bkMode_ == OPAQUE) p->fillRect(bound, Q(bkColor_));
  p->setPen(Q(textColor_));
  const bool clip = !(format & DT_NOCLIP) && !fits;
  if (clip) {
    p->save();
    p->setClipRect(r, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  p->drawText(r, flags, s);
  if (clip) p->restore();
  return fits ? fm.height() : bound.height();
}

CSize CDC::GetTextExtent(const char* text, int count) const {
  const Measured measured = Measure(font_, DisplayText(text, count, false));
  return CSize(measured.advance, measured.height);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return FALSE;
  QFontMetrics fm(font_ ? font_->Font() : DefaultFont());
  *tm = TEXTMETRIC{fm.height(), fm.ascent(), fm.descent(), fm.leading(), 0, fm.averageCharWidth(), fm.maxWidth(),
                   font_ && font_->m_log.lfWeight ? font_->m_log.lfWeight : FW_NORMAL};
  return TRUE;
}

CSize CDC::TabbedTextOut(int x, int y, const char* text, int count, int tabCount, const int* tabStops,
                         int tabOrigin) {
  if (!text) return CSize(0, 0);
  const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  TEXTMETRIC metrics{};
  GetTextMetrics(&metrics);
  const int height = GetTextExtent("H", 1).cy;
  // The next stop after a position: the listed ones first, then the last
  // interval (or eight average characters) again and again.
  const int every = tabCount == 1 && tabStops && tabStops[0] > 0 ? tabStops[0] : std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));
  const auto nextStop = [&](int at) {
    if (tabCount > 1 && tabStops)
      for (int i = 0; i < tabCount; ++i)
        if (tabOrigin + tabStops[i] > at) return tabOrigin + tabStops[i];
    const int from = at - tabOrigin;
    return tabOrigin + (from / every + 1) * every;
  };
  int at = x;
  size_t start = 0;
  while (start <= length) {
    size_t end = start;
    while (end < length && text[end] != '\t') ++end;
    const int piece = static_cast<int>(end - start);
    if (piece > 0) {
      TextOut(at, y, text + start, piece);
      at += GetTextExtent(text + start, piece).cx;
    }
    if (end >= length) break;
    at = nextStop(at);
    start = end + 1;
  }
  return CSize(at - x, height);
}

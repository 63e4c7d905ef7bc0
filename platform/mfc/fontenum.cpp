// Font enumeration over Qt's font database.
#include "platform/mfc/fontenum.h"

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <string>

#include "platform/sjis.h"

// Without a wanted face, proc hears of each family once; with one, of each style or bitmap size of
// that family. The result is proc's last answer, 1 if nothing matched, or 0 without a callback.
int EnumFontFamiliesEx(HDC, const LOGFONT* match, FONTENUMPROCA proc, LPARAM param, DWORD) {
  if (!proc) return 0;
  int answer = 1;
  // Builds both structures afresh on the stack, so proc must copy what it wants to keep. False
  // means proc answered 0 and the walk must end.
  auto give = [&](const QString& family, int weight, bool italic, int pixelHeight, DWORD type) {
    ENUMLOGFONTEXA font{};
    NEWTEXTMETRICEXA metrics{};
    const std::string face = platform::ToSjis(family);
    std::snprintf(font.elfLogFont.lfFaceName, sizeof font.elfLogFont.lfFaceName, "%s", face.c_str());
    std::snprintf(font.elfFullName, sizeof font.elfFullName, "%s", face.c_str());
    font.elfLogFont.lfHeight = -pixelHeight;
    font.elfLogFont.lfWeight = weight;
    font.elfLogFont.lfItalic = italic ? 1 : 0;
    font.elfLogFont.lfCharSet = SHIFTJIS_CHARSET;
    metrics.ntmTm.tmHeight = pixelHeight;
    metrics.ntmTm.tmWeight = weight;
    metrics.ntmTm.tmItalic = italic ? 1 : 0;
    metrics.ntmTm.tmCharSet = SHIFTJIS_CHARSET;
    metrics.ntmTm.ntmSizeEM = static_cast<UINT>(pixelHeight);
    answer = proc(&font, &metrics, type, param);
    return answer != 0;
  };
  // A null match or an empty face name leaves this empty, which selects every family.
  const QString wanted = match && match->lfFaceName[0] ? platform::FromSjis(match->lfFaceName) : QString();
  for (const QString& family : QFontDatabase::families()) {
    if (!wanted.isEmpty() && family.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    const bool scalable = QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::isScalable(family);
    const DWORD type = scalable ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    if (wanted.isEmpty()) {
      if (!give(family, FW_NORMAL, false, 16, type)) return answer;
      continue;
    }
    // Scalable families have no fixed sizes to list, so their styles are reported at a nominal 16
    // pixels.
    if (scalable) {
      for (const QString& style : QFontDatabase::styles(family)) {
        // Qt's weights are GDI's scale (400 normal, 700 bold).
        const int weight = QFontDatabase::weight(family, style);
        if (!give(family, weight, QFontDatabase::italic(family, style), 16, type)) return answer;
      }
    } else {
      // Points become pixels at 96 dpi, multiplied first to limit rounding loss: 10 points give
      // 960 / 72 = 13.
      for (int points : QFontDatabase::pointSizes(family))
        if (!give(family, FW_NORMAL, false, points * 96 / 72, type)) return answer;
    }
  }
  return answer;
}

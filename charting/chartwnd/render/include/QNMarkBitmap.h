#pragma once
// A 32 x 32 mark of the strategy signals (an arrow or a tick, black on
// white) in a 32-bit bitmap whose black pixels take the signal's colour;
// drawn stretched with white left see-through, or as an icon made from its
// pixels. The 28 marks are bitmap resources 14065-14092 of the library.
#include <cstdint>
#include <memory>

#include "platform/mfc/dc.h"

class QImage;

class CQNMarkBitmap : public CBitmap {
 public:
  CQNMarkBitmap();
  ~CQNMarkBitmap() override;

  // A 32-bit copy of the module's bitmap resource; FALSE when it is missing.
  BOOL LoadBitmap(const char* module, UINT id);
  // Every pixel of the key colour takes the new colour, which becomes the
  // key; the icon is rebuilt. FALSE without pixels.
  BOOL SetColor(COLORREF colour);
  // The icon: pixels equal to `seeThrough` transparent, the others opaque.
  void CreateMarkIcon(uint32_t seeThrough);
  // The picture stretched into the rectangle, ANDed with what lies there
  // (white leaves the target as it was).
  void Draw(CDC* dc, int x, int y, int width, int height, COLORREF colour);
  // The icon at the rectangle's size.
  void DrawIcon(CDC* dc, int x, int y, int width, int height);
  int GetWidth() const;
  int GetHeight() const;

  uint32_t* m_pPixels = nullptr;
  uint32_t m_nKeyColor = 0;
  std::unique_ptr<QImage> m_icon;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;
};

// The resource ids of the marks: the arrow of a display shape code (1-8)
// below the bar (up) or above it (down), the tick of a tick code (101-106)
// on the entry or the exit side; 0 for other codes.
UINT QNArrowMarkId(int shape, BOOL up);
UINT QNTickMarkId(int tick, BOOL entry);

#pragma once
// A device context that records an enhanced metafile (platform/emf.h).
//
// What is drawn on it lands on a picture of the reference device's size
// (the reference DC's surface, the screen without one); closing turns the
// part that was drawn on into a raster metafile, written to the file named
// at creation. Without bounds the metafile's bounds are those of what was
// drawn, as the drawing calls would have recorded them; pixels inside them
// that nothing covered come out white.
#include <string>

#include "platform/emf.h"
#include "platform/mfc/dc.h"

class CMetaFileDC : public CDC {
  DECLARE_DYNAMIC(CMetaFileDC)
 public:
  CMetaFileDC();
  ~CMetaFileDC() override;
  // fileName null: a metafile in memory only. bounds: the picture's frame
  // in 0.01 mm (null: what is drawn). description: Shift-JIS,
  // "application\0picture" or one name.
  BOOL CreateEnhanced(CDC* reference, const char* fileName, const RECT* bounds, const char* description);
  // The metafile (delete it with DeleteEnhMetaFile); null when nothing was
  // created or its file cannot be written. The DC records nothing more.
  HENHMETAFILE CloseEnhanced();

 private:
  std::unique_ptr<QImage> canvas_;
  std::string file_;
  std::string description_;
  bool framed_ = false;
  RECTL frame_{};
  int dpiX_ = 96, dpiY_ = 96;
};

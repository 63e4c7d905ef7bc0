#pragma once
// A picture read from a file of any format the image reader knows (BMP,
// JPEG, PNG, GIF...), drawn stretched into a rectangle of a DC: the chart's
// background picture.
#include <memory>
#include <string>

#include "platform/mfc/dc.h"

class QImage;

class CQNPicture {
 public:
  CQNPicture();
  ~CQNPicture();
  CQNPicture(const CQNPicture&) = delete;
  CQNPicture& operator=(const CQNPicture&) = delete;

  // FALSE when the file cannot be opened, read or decoded; a picture held
  // before is released first.
  BOOL LoadPictureFile(const std::string& path);
  BOOL LoadFromBuffer(const void* bytes, size_t length);
  // FALSE without a picture.
  BOOL DrawPicture(CDC* dc, int x, int y, int width, int height);
  // The size in the DC's pixels (the picture's physical size at the DC's
  // resolution); (0, 0) without a picture.
  SIZE GetSizeInPixels(CDC* dc) const;
  void ReleasePicture();

 private:
  std::unique_ptr<QImage> picture_;
};

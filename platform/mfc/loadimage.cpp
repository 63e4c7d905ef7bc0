/*
 * Reads a whole image file into memory and hands the bytes to the bitmap, cursor or icon decoder
 * that the type selects.
 */
#include "platform/mfc/loadimage.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi.h"
#include "platform/icon.h"
#include "platform/mfc/cursor.h"
#include "platform/path.h"

void* LoadImage(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
  // Without LR_LOADFROMFILE, name may be a resource number rather than a string, so it is never
  // opened as a path.
  if (!name || !(flags & LR_LOADFROMFILE) || (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR)) return nullptr;
  std::ifstream in(platform::NativePath(name), std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || bytes.empty()) return nullptr;
  if (type == IMAGE_BITMAP) return platform::LoadDIB(bytes.data(), bytes.size());
  if (type == IMAGE_CURSOR) return CreateCursorFromFileBytes(bytes.data(), bytes.size());
  // Only IMAGE_ICON can reach this line.
  return platform::LoadIconFromBytes(bytes.data(), bytes.size());
}

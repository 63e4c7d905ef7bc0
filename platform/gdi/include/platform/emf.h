#pragma once
// Enhanced metafiles: pictures kept as the records of the EMF file format.
//
// The layer writes one kind of metafile: a raster picture in a metafile.
// The file holds the header record, one record that stretches a 24-bit
// device-independent bitmap onto the picture's place (EMR_STRETCHDIBITS)
// and the end record; every reader of the format shows it. Sizes are in
// the reference device's pixels (bounds) and in 0.01 mm (frame), both
// inclusive as the format has them.
//
// A metafile handle holds the bytes of one file. Handles are process-wide,
// as the bitmaps of gdi.h are; a null, stale or foreign handle makes a call
// fail.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

struct RECTL {
  LONG left, top, right, bottom;
};
struct SIZEL {
  LONG cx, cy;
};

// The header record, in the layout of the file (108 bytes, the description
// follows it).
struct ENHMETAHEADER {
  DWORD iType;   // EMR_HEADER
  DWORD nSize;   // this record with its description
  RECTL rclBounds;  // device pixels
  RECTL rclFrame;   // 0.01 mm
  DWORD dSignature;  // ENHMETA_SIGNATURE
  DWORD nVersion;
  DWORD nBytes;    // the whole file
  DWORD nRecords;  // records, the header and the end included
  WORD nHandles;   // entries of the object table, entry 0 counted
  WORD sReserved;
  DWORD nDescription;  // UTF-16 units, the terminating ones included
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;       // the reference device in pixels
  SIZEL szlMillimeters;  // and in millimetres
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

constexpr DWORD EMR_HEADER = 1, EMR_EOF = 14, EMR_STRETCHDIBITS = 81;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

namespace platform {

// One picture to put into a metafile.
struct EmfRaster {
  int width = 0, height = 0;
  // Rows top first, four bytes a pixel: blue, green, red and one unused.
  const uint8_t* pixels = nullptr;
  int stride = 0;
  int left = 0, top = 0;  // where the picture lies on the reference device
  int dpiX = 96, dpiY = 96;  // of the reference device
  int deviceWidth = 0, deviceHeight = 0;  // the reference device's pixels
  // The frame in 0.01 mm when the maker gave one; else the picture's place
  // converted with the reference device's resolution.
  const RECTL* frame = nullptr;
  // "application\0picture" or one name; the two terminating zeros are added.
  std::u16string description;
};

// The bytes of the EMF file; empty for a picture without pixels.
std::vector<uint8_t> EncodeRasterEmf(const EmfRaster& picture);

}  // namespace platform

// A metafile of the bytes of an EMF file (copied); null when they are not
// one (short, no header record, sizes that do not add up).
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes);
// Copies up to `size` bytes of the file into `out`; the file's size with a
// null `out`; 0 for a bad handle.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* out);
// The header record (at most `size` bytes of it); its size with a null
// `out`; 0 for a bad handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* out);
// A new metafile of the same picture; with a path (Shift-JIS, '\' or '/')
// it is also written to that file. Null when the file cannot be written.
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* path);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);

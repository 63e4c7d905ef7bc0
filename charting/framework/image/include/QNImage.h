#pragma once
// QNImage: an image held as a device-independent bitmap (rows bottom-up,
// each padded to a multiple of 4 bytes between calls), read and written as
// BMP (CQNDib), as JPEG through libjpeg (CQNJpeg) or through an archive (the
// BMP form for both), made from a device bitmap, drawn, and edited in place:
// quarter turns, cropping, mirroring and a contrast curve.
//
// A load that fails leaves the previous picture as it was. BMP files are
// the uncompressed, bottom-up ones with the 40-byte information header;
// their headers are checked against the file's size before anything is
// read. Images are used on the thread that made them.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/file.h"

namespace QuorvNet::QNImage {

class CQNImage : public CObject {
 public:
  ~CQNImage() override;
  CQNImage(const CQNImage&) = delete;
  CQNImage& operator=(const CQNImage&) = delete;

  virtual BOOL CreatePalette();
  virtual BOOL LoadImageA(const char* path);
  virtual BOOL LoadImageA(CFile* file);
  virtual BOOL SaveImage(const char* path);
  virtual BOOL SaveImage(CFile* file);
  void Serialize(CArchive& ar) override;

  // The DIB of a device bitmap: 24 bits for bitmaps deeper than 8 bits.
  BOOL CreateFromBitmap(CDC* dc, CBitmap* bitmap);
  // A new bitmap (owned by the caller) of the file's picture; null when the
  // file does not load.
  CBitmap* MakeBitmap(CDC* dc, const char* path);
  // A new bitmap compatible with dc holding the picture one to one.
  CBitmap* MakeBitmap(CDC* dc);
  // The system call, through a halftone palette on palette displays.
  int StretchDIBits(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, const void* bits, BITMAPINFO* info, UINT usage, DWORD rop);

  BOOL Rotate90(BOOL clockwise);
  // Picture coordinates (line 0 at the top); the rectangle must lie inside
  // the picture.
  BOOL Crop(long left, long top, long width, long height);
  BOOL FlipHorz();
  BOOL FlipVert();
  // Only the sign of level counts: above 0 more contrast, else less.
  BOOL ContrastImage(short level);
  BOOL CopyImage(CQNImage* source);
  // Takes the source's picture; the source is left empty.
  BOOL ConvertImage(CQNImage* source);

  DWORD dwGetWidth() const { return m_dwWidth; }
  DWORD dwGetHeight() const { return m_dwHeight; }
  WORD NumColors() const;
  DWORD NumBytes() const;
  int GetBitCount() const { return m_nBitCount; }
  UINT GetBytesPerLine() const { return m_nBytesPerLine; }
  // The rows, bottom row first; the header with its colour table.
  const std::vector<uint8_t>& GetBits() const { return m_Bits; }
  const std::vector<uint8_t>& GetHeader() const { return m_Header; }
  BOOL HasPicture() const { return !m_Bits.empty() && m_dwWidth && m_dwHeight && !m_Header.empty(); }
  CPalette* GetPalette() const { return m_pPalette.get(); }

 protected:
  CQNImage();
  static UINT CalcBytesPerLine(int bits, DWORD width);  // padded row size
  static UINT LastByte(int bits, DWORD width);          // packed row size
  static UINT CalcPadding(int bits, DWORD width);
  BOOL PadBits();
  BOOL UnPadBits();
  virtual BOOL PreLoadImage();
  virtual BOOL PostLoadImage();
  virtual BOOL PreSaveImage() { return TRUE; }
  virtual BOOL PostSaveImage() { return TRUE; }
  virtual BOOL DoSaveImage(CFile* file) = 0;
  virtual BOOL DoLoadImage(CFile* file) = 0;
  virtual void OnCleanupAllocFiles();
  BOOL QNLoadDib(CFile* file);
  BOOL QNLoadDibArchive(CArchive& ar);
  BOOL InitCache(DWORD size, WORD mode);
  DWORD LoadCache();
  DWORD GetCache(void* to, DWORD count);
  DWORD PutCache(const void* from, DWORD count);
  void FlushCache();
  void FreeCache();
  BITMAPINFOHEADER* Info() { return reinterpret_cast<BITMAPINFOHEADER*>(m_Header.data()); }
  const BITMAPINFOHEADER* Info() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_Header.data()); }
  uint8_t* ColorTable() { return m_Header.size() > 40 ? m_Header.data() + 40 : nullptr; }
  void MakeHeader();
  void Empty();
  void DibParts(bool archive, BITMAPFILEHEADER& file, size_t& header, size_t& pixels) const;
  BOOL WriteDib(CFile* file);

  int m_nBitCount = 0;
  unsigned m_nDisplayBits = 0;
  unsigned m_nDisplayPlanes = 1;
  BOOL m_bPadded = FALSE;
  UINT m_nBytesPerLine = 0;
  DWORD m_dwWidth = 0;
  DWORD m_dwHeight = 0;
  WORD m_wColors = 0;
  WORD m_wDisplayColors = 0;
  std::unique_ptr<CPalette> m_pPalette;
  CFile* m_pFile = nullptr;
  std::vector<uint8_t> m_Bits;
  std::vector<uint8_t> m_Header;
  BOOL m_bHalftone = FALSE;
  int m_nBitIndex = 0;
  int m_nColumn = 0;
  int m_nBitOrder = 1;
  UINT m_nCacheSize = 0;
  UINT m_nCacheEnd = 0;
  UINT m_nCachePos = 0;
  std::list<std::unique_ptr<CFile>> m_AllocFiles;
  std::vector<uint8_t> m_Cache;
};

class CQNDib : public CQNImage {
  DECLARE_SERIAL(CQNDib)
 public:
  CQNDib() = default;
  void Serialize(CArchive& ar) override { CQNImage::Serialize(ar); }

 protected:
  BOOL DoSaveImage(CFile* file) override;
  BOOL DoLoadImage(CFile* file) override;
};

class CQNJpeg : public CQNImage {
  DECLARE_SERIAL(CQNJpeg)
 public:
  CQNJpeg();
  void Serialize(CArchive& ar) override { CQNImage::Serialize(ar); }
  int m_nQuality = 75;

 protected:
  BOOL DoSaveImage(CFile* file) override;
  BOOL DoLoadImage(CFile* file) override;

 private:
  friend struct JpegAccess;
  DWORD m_dwImageSize = 0;
  int m_nQuantize = 0;
};

}  // namespace QuorvNet::QNImage

// The image: loading and saving, BMP files and archives, captures, drawing,
// the file cache.
#include <algorithm>
#include <cstring>

#include "QNImage.h"
#include "platform/mfc/app.h"

namespace QuorvNet::QNImage {

// By the rules of MFC, the schema number 1 is stored with the class in an archive and compared on
// reading, so changing it shuts out archives already written.
IMPLEMENT_SERIAL(CQNDib, CObject, 1)

namespace {

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"
// The header structures are read and written with these byte counts, so their members must lie as
// in the file, without gaps.
constexpr UINT kFileHeaderSize = 14;
constexpr UINT kInfoHeaderSize = 40;
// No picture of more than 256 MB of pixels is taken from a file.
constexpr uint64_t kMaxPixelBytes = uint64_t{1} << 28;

// 0 stands for depths without a colour table of their own.
WORD ColorsOf(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// What a BMP's headers promise, checked against what the file holds: the
// bits lie after the headers and inside the file, the information header is
// the 40-byte one, the colour table fits between them, and the rows fit in
// the bytes after the offset.
bool CheckDibHeaders(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, uint64_t fileLength) {
  if (file.bfType != kBmpSignature) return false;
  // An offset of at least 54 lets the loaders subtract both header sizes from it without wrapping
  // below zero.
  if (file.bfOffBits < kFileHeaderSize + kInfoHeaderSize || file.bfOffBits > fileLength) return false;
  if (info.biSize != kInfoHeaderSize || info.biCompression != BI_RGB) return false;
  // A negative height, which marks rows stored from the top, is refused, since the code here takes
  // stored row 0 for the bottom line.
  if (info.biWidth <= 0 || info.biHeight <= 0) return false;
  const int bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // A count of 0 stands for the full table of the depth. Deeper pictures may carry a table too,
  // and its stated size must then fit as well.
  const uint64_t colors = bits <= 8 ? (info.biClrUsed ? info.biClrUsed : uint64_t{1} << bits) : info.biClrUsed;
  if (bits <= 8 && colors > 256) return false;
  // An 8-bit picture with all 256 colours needs 54 + 1024 bytes, so its rows start at 1078 or
  // later.
  if (kFileHeaderSize + kInfoHeaderSize + 4 * std::min<uint64_t>(colors, bits <= 8 ? 256 : colors) > file.bfOffBits)
    return false;
  // The arithmetic is done in 64 bits: even the largest width and height at 32 bits per pixel stay
  // just below 2^64, so an oversized picture cannot wrap round to a small size.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(info.biWidth)} * bits + 31) / 32 * 4;
  const uint64_t rows = stride * static_cast<uint32_t>(info.biHeight);
  // The subtraction cannot wrap, because the offset was checked against the length above.
  return rows <= kMaxPixelBytes && rows <= fileLength - file.bfOffBits;
}

}  // namespace

// ---- the image

CQNImage::CQNImage() {
  CDC screen;
  m_nDisplayPlanes = static_cast<unsigned>(screen.GetDeviceCaps(PLANES));
  const int depth = screen.GetDeviceCaps(BITSPIXEL);
  switch (depth) {
    // With one bit per pixel the planes make up the colours: 4 planes give 16.
    case 1: m_wDisplayColors = static_cast<WORD>(1u << m_nDisplayPlanes); break;
    case 2: m_wDisplayColors = 4; break;
    case 4: m_wDisplayColors = 16; break;
    case 8: m_wDisplayColors = 256; break;
    default: m_wDisplayColors = 0;
  }
  // 0 marks a display without a palette, which keeps PostLoadImage from turning halftoning on.
  m_nDisplayBits = m_wDisplayColors ? static_cast<unsigned>(depth) : 0;
}

CQNImage::~CQNImage() { OnCleanupAllocFiles(); }

void CQNImage::OnCleanupAllocFiles() {
  // m_pFile is reset when it points to one of the files about to be destroyed. A file handed in by
  // the caller is not in the list, and its pointer stays.
  if (m_pFile && std::any_of(m_AllocFiles.begin(), m_AllocFiles.end(), [this](auto& f) { return f.get() == m_pFile; }))
    m_pFile = nullptr;
  m_AllocFiles.clear();
}

// Bytes of a row rounded up to a multiple of 4: 3 pixels of 24 bits are 72 bits, three whole
// 32-bit units, so 12 bytes. The product is formed in 64 bits to keep wide rows from overflowing.
UINT CQNImage::CalcBytesPerLine(int bits, DWORD width) { return static_cast<UINT>((uint64_t{width} * bits + 31) / 32 * 4); }

// Bytes of a row without padding, with a partly used byte counted whole: 72 bits give 9 and 3 bits
// give 1. Zero is handled apart because n - 1 would wrap.
UINT CQNImage::LastByte(int bits, DWORD width) {
  const uint64_t n = uint64_t{width} * bits;
  return n ? static_cast<UINT>((n - 1) / 8 + 1) : 0;
}

UINT CQNImage::CalcPadding(int bits, DWORD width) {
  const uint64_t n = uint64_t{width} * bits;
  if (n % 32 == 0) return 0;
  return static_cast<UINT>((32 - n % 32) / 8 + (n % 8 ? 1 : 0));
}

WORD CQNImage::NumColors() const { return m_Header.size() >= 40 ? ColorsOf(Info()->biBitCount) : 0; }

DWORD CQNImage::NumBytes() const {
  const uint64_t across = m_nBitCount == 8 ? m_dwWidth : uint64_t{m_dwWidth} * m_nBitCount;
  return static_cast<DWORD>((across + 3) / 4 * 4 * m_dwHeight);
}

// Leaves m_pFile and the display figures alone: loading calls this after the file has been set,
// and InitCache still needs the pointer.
void CQNImage::Empty() {
  m_Bits.clear();
  m_Header.clear();
  m_pPalette.reset();
  m_dwWidth = m_dwHeight = 0;
  m_nBytesPerLine = 0;
  m_nBitCount = 0;
  m_wColors = 0;
  m_bPadded = FALSE;
  FreeCache();
}

BOOL CQNImage::PreLoadImage() {
  Empty();
  return TRUE;
}

void CQNImage::MakeHeader() {
  // The colour table starts out all zero, so its entries are black until something fills them.
  m_Header.assign(40 + size_t{m_wColors} * 4, 0);
  BITMAPINFOHEADER* h = Info();
  h->biSize = 40;
  h->biWidth = static_cast<int32_t>(m_dwWidth);
  h->biHeight = static_cast<int32_t>(m_dwHeight);
  h->biPlanes = static_cast<uint16_t>(m_nDisplayPlanes);
  h->biBitCount = static_cast<uint16_t>(m_nBitCount);
  h->biSizeImage = CalcBytesPerLine(m_nBitCount, m_dwWidth) * m_dwHeight;
}

// The common end of loading. CreatePalette accepts an empty header and then just drops the
// palette; PadBits brings the rows to the 4-byte stride.
BOOL CQNImage::PostLoadImage() {
  if (!CreatePalette()) return FALSE;
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  if (!PadBits()) return FALSE;
  // Halftoning is for palette displays whose depth differs from that of the picture.
  m_bHalftone = m_nDisplayBits != 0 && static_cast<int>(m_nDisplayBits) != m_nBitCount;
  // A loader that delivers pixels and sizes but no header block gets one built from the members.
  if (m_Header.empty()) MakeHeader();
  return TRUE;
}

BOOL CQNImage::LoadImageA(CFile* file) {
  // Set before DoLoadImage, because the cache reads through this pointer.
  m_pFile = file;
  std::unique_ptr<CQNDib> backup;
  if (HasPicture()) {
    backup = std::make_unique<CQNDib>();
    // The old picture is moved into the backup and not copied, so keeping it costs no second set
    // of pixels.
    backup->ConvertImage(this);
  }
  // Each step runs only if the one before succeeded. When one returns FALSE, the half-loaded
  // picture is dropped and the backup is moved back.
  bool ok = PreLoadImage() && DoLoadImage(file) && PostLoadImage();
  if (!ok) {
    Empty();
    if (backup) ConvertImage(backup.get());
  }
  return ok;
}

BOOL CQNImage::LoadImageA(const char* path) {
  auto file = std::make_unique<CFile>();
  if (!path || !file->Open(path, CFile::modeRead | CFile::typeBinary)) return FALSE;
  CFile* f = file.get();
  // The list takes over the file object and keeps it after this call, so m_pFile goes on pointing
  // to a live, though closed, object until OnCleanupAllocFiles.
  m_AllocFiles.push_back(std::move(file));
  BOOL ok = FALSE;
  try {
    ok = LoadImageA(f);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers, and the handler has to delete them.
    e->Delete();
    ok = FALSE;
  }
  // Abort closes the file without throwing, so it can stand outside the try block and serves
  // success and failure alike.
  f->Abort();
  return ok;
}

BOOL CQNImage::SaveImage(CFile* file) {
  m_pFile = file;
  return PreSaveImage() && DoSaveImage(file) && PostSaveImage();
}

BOOL CQNImage::SaveImage(const char* path) {
  auto file = std::make_unique<CFile>();
  if (!path || !file->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
  CFile* f = file.get();
  m_AllocFiles.push_back(std::move(file));
  BOOL ok = FALSE;
  try {
    ok = SaveImage(f);
    // Closing belongs inside the try block, since it can still fail and throw; the file is then
    // aborted and the save counts as failed.
    f->Close();
  } catch (CException* e) {
    e->Delete();
    f->Abort();
    ok = FALSE;
  }
  return ok;
}

BOOL CQNImage::CreatePalette() {
  if (m_Header.size() < 40 || m_nBitCount > 8) {
    m_pPalette.reset();  // true colour: no palette
    return TRUE;
  }
  const BITMAPINFOHEADER* h = Info();
  // n is the number of entries the table has, while the palette gets the larger of both counts. An
  // 8-bit picture with 16 used colours gets 256 entries, of which the last 240 are black, so each
  // pixel index has an entry.
  const UINT n = h->biClrUsed ? h->biClrUsed : m_wColors;
  const UINT entries = std::max<UINT>(m_wColors, h->biClrUsed);
  if (!entries) return TRUE;
  // LOGPALETTE already contains one entry, so the block is one entry larger than needed.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries, 0);
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(entries);
  const uint8_t* table = m_Header.data() + 40;
  for (UINT i = 0; i < entries; ++i) {
    PALETTEENTRY& e = log->palPalEntry[i];
    // Table entries are blue, green, red, while PALETTEENTRY starts with red. The size test keeps
    // the read inside the header block.
    if (i < n && 40 + 4 * (i + 1) <= m_Header.size()) e = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  }
  auto palette = std::make_unique<CPalette>();
  // The new palette is made before the old one is let go, so on failure the old one stays.
  if (!palette->CreatePalette(log)) return FALSE;
  m_pPalette = std::move(palette);
  return TRUE;
}

// Copies pixels and header, then builds a palette of its own from the copied table. If memory runs
// out, this picture ends up empty and not half copied.
BOOL CQNImage::CopyImage(CQNImage* source) {
  if (!source) return FALSE;
  try {
    m_Bits = source->m_Bits;
    m_Header = source->m_Header;
  } catch (const std::bad_alloc&) {
    Empty();
    return FALSE;
  }
  m_dwWidth = source->m_dwWidth;
  m_dwHeight = source->m_dwHeight;
  m_nBytesPerLine = source->m_nBytesPerLine;
  m_nBitIndex = source->m_nBitIndex;
  m_nColumn = source->m_nColumn;
  m_nBitCount = source->m_nBitCount;
  m_nDisplayPlanes = source->m_nDisplayPlanes;
  m_wColors = source->m_wColors;
  m_wDisplayColors = source->m_wDisplayColors;
  m_bPadded = source->m_bPadded;
  m_bHalftone = source->m_bHalftone;
  m_nBitOrder = source->m_nBitOrder;
  // A cache holds data of this object's own file and has nothing to do with the copied picture.
  FreeCache();
  return CreatePalette();
}

// Takes the picture over by moving it. The source must not be null; it loses its pixels, header
// and palette but keeps its size members, so it needs an Empty or a new load before further use.
BOOL CQNImage::ConvertImage(CQNImage* source) {
  m_Bits = std::move(source->m_Bits);
  m_Header = std::move(source->m_Header);
  m_pPalette = std::move(source->m_pPalette);
  // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
  source->m_Bits.clear();
  source->m_Header.clear();
  m_dwWidth = source->m_dwWidth;
  m_dwHeight = source->m_dwHeight;
  m_nBytesPerLine = source->m_nBytesPerLine;
  m_nBitCount = source->m_nBitCount;
  m_wColors = source->m_wColors;
  m_bPadded = source->m_bPadded;
  m_bHalftone = source->m_bHalftone;
  m_nBitIndex = source->m_nBitIndex;
  m_nColumn = source->m_nColumn;
  m_nCacheSize = source->m_nCacheSize;
  m_nCacheEnd = source->m_nCacheEnd;
  m_nCachePos = source->m_nCachePos;
  m_Cache = std::move(source->m_Cache);
  return TRUE;
}

// ---- BMP files

BOOL CQNImage::QNLoadDib(CFile* file) {
  // Mode 1 fills the cache at once from m_pFile, while the parameter serves for the length only.
  // Both must therefore be the same file, standing at its start, as LoadImageA provides.
  if (!InitCache(4096, 1)) return FALSE;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  const uint64_t length = file->GetLength();
  if (GetCache(&fh, kFileHeaderSize) != kFileHeaderSize || fh.bfType != kBmpSignature) return FALSE;
  if (length < kFileHeaderSize + kInfoHeaderSize || GetCache(&ih, kInfoHeaderSize) != kInfoHeaderSize) return FALSE;
  if (!CheckDibHeaders(fh, ih, length)) return FALSE;
  try {
    // The 1024 extra bytes are room for 256 entries of 4 bytes, so code reading a full table stays
    // inside the block even if the file holds a shorter one; the missing entries read as zero.
    m_Header.assign(fh.bfOffBits - kFileHeaderSize + 1024, 0);
    std::memcpy(m_Header.data(), &ih, kInfoHeaderSize);
    // Everything between the information header and the pixels is kept with the header, which also
    // moves the reading position on to the first row.
    const DWORD rest = fh.bfOffBits - kFileHeaderSize - kInfoHeaderSize;
    if (GetCache(m_Header.data() + kInfoHeaderSize, rest) != rest) return FALSE;
    // Takes all bytes from the offset to the end of the file, which may be more than the rows
    // need.
    m_Bits.assign(static_cast<size_t>(length - fh.bfOffBits), 0);
  } catch (const std::bad_alloc&) {
    m_Header.clear();
    m_Bits.clear();
    return FALSE;
  }
  m_bPadded = TRUE;
  m_dwWidth = static_cast<DWORD>(ih.biWidth);
  m_dwHeight = static_cast<DWORD>(ih.biHeight);
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  m_nBitCount = ih.biBitCount;
  m_wColors = ColorsOf(m_nBitCount);
  const DWORD read = GetCache(m_Bits.data(), static_cast<DWORD>(m_Bits.size()));
  FreeCache();
  // A short read fails the load with the members already set; LoadImageA clears them then.
  return read == m_Bits.size();
}

// The three parts of the BMP form: the file header, then `header` bytes of
// the header block and `pixels` bytes of rows. An archive holds exactly the
// rows; a file the image size its header names, never more than the pixels
// there are.
void CQNImage::DibParts(bool archive, BITMAPFILEHEADER& file, size_t& header, size_t& pixels) const {
  // Example: an 8-bit picture of 3 x 2 has a header block of 40 + 1024 bytes and two rows of 4, so
  // the pixels start at 1078 and the file has 1086 bytes.
  const WORD n = NumColors();
  const BITMAPINFOHEADER* h = Info();
  const UINT stride = CalcBytesPerLine(m_nBitCount, m_dwWidth);
  // An image size of 0 is allowed for uncompressed pictures, and the rows are then counted from
  // stride and height.
  pixels = std::min(archive || !h->biSizeImage ? size_t{stride} * m_dwHeight : size_t{h->biSizeImage}, m_Bits.size());
  header = std::min<size_t>(40 + 4 * size_t{n}, m_Header.size());
  file = BITMAPFILEHEADER{kBmpSignature, static_cast<uint32_t>(kFileHeaderSize + header + pixels), 0, 0,
                          static_cast<uint32_t>(kFileHeaderSize + h->biSize + 4 * n)};
}

BOOL CQNImage::WriteDib(CFile* file) {
  if (!HasPicture() || !PadBits()) return FALSE;
  BITMAPFILEHEADER fh;
  size_t header = 0, pixels = 0;
  DibParts(false, fh, header, pixels);
  m_pFile = file;
  // Mode 0 leaves the cache empty for collecting output instead of reading ahead.
  if (!InitCache(4096, 0)) return FALSE;
  PutCache(&fh, kFileHeaderSize);
  PutCache(m_Header.data(), static_cast<DWORD>(header));
  PutCache(m_Bits.data(), static_cast<DWORD>(pixels));
  // Writes the last, partly filled block; FreeCache alone would throw it away.
  FlushCache();
  FreeCache();
  return TRUE;
}

// Runs between PreLoadImage and PostLoadImage, so it starts from an empty picture and leaves the
// palette to the latter.
BOOL CQNDib::DoLoadImage(CFile* file) { return QNLoadDib(file); }

BOOL CQNDib::DoSaveImage(CFile* file) { return WriteDib(file); }

// ---- archives

void CQNImage::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    if (!HasPicture() || !PadBits()) return;
    BITMAPFILEHEADER fh;
    size_t header = 0, pixels = 0;
    // The archive form holds exactly stride times height bytes, because the reader works out the
    // same number from the header and has no file length to go by.
    DibParts(true, fh, header, pixels);
    ar.Write(&fh, kFileHeaderSize);
    ar.Write(m_Header.data(), static_cast<UINT>(header));
    ar.Write(m_Bits.data(), static_cast<UINT>(pixels));
    return;
  }
  QNLoadDibArchive(ar);
}

BOOL CQNImage::QNLoadDibArchive(CArchive& ar) {
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  if (ar.Read(&fh, kFileHeaderSize) != kFileHeaderSize || fh.bfType != kBmpSignature) return FALSE;
  if (ar.Read(&ih, kInfoHeaderSize) != kInfoHeaderSize) return FALSE;
  // Negative sizes count as 0 here so that they do not turn into huge unsigned numbers; the check
  // below sees the original values and refuses them.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(std::max(0, ih.biWidth))} * ih.biBitCount + 31) / 32 * 4;
  // The archive holds the rows right after the headers.
  if (!CheckDibHeaders(fh, ih, uint64_t{fh.bfOffBits} + stride * static_cast<uint32_t>(std::max(0, ih.biHeight))))
    return FALSE;
  // Header and rows are read into local vectors first, so a stream that ends early leaves the
  // present picture untouched.
  std::vector<uint8_t> header(fh.bfOffBits - kFileHeaderSize + 1024, 0);
  std::memcpy(header.data(), &ih, kInfoHeaderSize);
  const UINT rest = fh.bfOffBits - kFileHeaderSize - kInfoHeaderSize;
  if (ar.Read(header.data() + kInfoHeaderSize, rest) != rest) return FALSE;
  std::vector<uint8_t> bits(static_cast<size_t>(stride * static_cast<uint32_t>(ih.biHeight)), 0);
  if (ar.Read(bits.data(), static_cast<UINT>(bits.size())) != bits.size()) return FALSE;
  Empty();
  m_Header = std::move(header);
  m_Bits = std::move(bits);
  m_bPadded = TRUE;
  m_dwWidth = static_cast<DWORD>(ih.biWidth);
  m_dwHeight = static_cast<DWORD>(ih.biHeight);
  m_nBitCount = ih.biBitCount;
  m_wColors = ColorsOf(m_nBitCount);
  // Fills in what was not set above: the palette, the bytes per line and the halftone flag.
  return PostLoadImage();
}

// ---- device bitmaps

BOOL CQNImage::CreateFromBitmap(CDC* dc, CBitmap* bitmap) {
  BITMAP bm{};
  if (!bitmap || !bitmap->GetBitmap(&bm)) return FALSE;
  // Bitmaps deeper than 8 bits are fetched as 24-bit pixels, which GetDIBits converts to, so they
  // need no colour table.
  const int bits = bm.bmBitsPixel <= 8 ? bm.bmPlanes * bm.bmBitsPixel : 24;
  const UINT stride = CalcBytesPerLine(bm.bmBitsPixel <= 8 ? 8 : 24, static_cast<DWORD>(bm.bmWidth));
  WORD colors = bm.bmBitsPixel == 1 ? static_cast<WORD>(1u << bm.bmPlanes) : bm.bmBitsPixel == 4 ? 16 : bm.bmBitsPixel == 8 ? 256 : 0;
  std::vector<uint8_t> pixels, header;
  try {
    pixels.assign(size_t{stride} * static_cast<uint32_t>(bm.bmHeight), 0);
    // The colour table needs its room behind the 40 bytes, because GetDIBits writes the colours
    // there along with the pixels.
    header.assign(40 + size_t{colors} * 4, 0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
  *h = BITMAPINFOHEADER{40, bm.bmWidth, bm.bmHeight, static_cast<uint16_t>(bm.bmBitsPixel <= 8 ? 1 : bm.bmPlanes),
                        static_cast<uint16_t>(bits), BI_RGB, CalcBytesPerLine(bits, static_cast<DWORD>(bm.bmWidth)) *
                                                                 static_cast<uint32_t>(bm.bmHeight), 0, 0, 0, 0};
  if (!GetDIBits(dc ? dc->GetSafeHdc() : nullptr, *bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(),
                 reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS))
    return FALSE;
  // The present picture is given up only now that the new pixels have arrived.
  Empty();
  m_Bits = std::move(pixels);
  m_Header = std::move(header);
  m_wColors = colors;
  m_dwWidth = static_cast<DWORD>(bm.bmWidth);
  m_dwHeight = static_cast<DWORD>(bm.bmHeight);
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  m_nBitCount = bits;
  // Reads the table from m_Header and the counts from the members, so it has to follow the
  // assignments above.
  CreatePalette();
  m_bPadded = TRUE;
  return TRUE;
}

CBitmap* CQNImage::MakeBitmap(CDC* dc, const char* path) {
  if (!LoadImageA(path)) return nullptr;
  return MakeBitmap(dc);
}

// The caller owns the returned bitmap and has to delete it; null means no picture or a failed
// creation.
CBitmap* CQNImage::MakeBitmap(CDC* dc) {
  if (!HasPicture() || !PadBits()) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateCompatibleBitmap(dc, static_cast<int>(m_dwWidth), static_cast<int>(m_dwHeight))) return nullptr;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // Painting into the memory context reaches the bitmap only while it is selected there. The
  // context is deleted before the bitmap is handed over.
  memory.SelectObject(bitmap.get());
  const int w = static_cast<int>(m_dwWidth), h = static_cast<int>(m_dwHeight);
  ::StretchDIBits(memory.GetSafeHdc(), 0, 0, w, h, 0, 0, w, h, m_Bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(m_Header.data()), DIB_RGB_COLORS, SRCCOPY);
  memory.DeleteDC();
  return bitmap.release();
}

// Like the system call of the same name, but on a palette display of another depth it draws
// through a halftone palette. Returns 0 when there is no device context or the palette cannot be
// made or selected.
int CQNImage::StretchDIBits(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                            int srcWidth, int srcHeight, const void* bits, BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!dc) return 0;
  if (!m_bHalftone)
    return ::StretchDIBits(dc->GetSafeHdc(), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                           bits, info, usage, rop);
  CPalette halftone;
  if (!halftone.CreateHalftonePalette(dc)) return 0;
  CPalette* old = dc->SelectPalette(&halftone, FALSE);
  if (!old) return 0;
  dc->RealizePalette();
  int oldMode = 0;
  // The stretch mode is an attribute, so it is changed and restored only if the context has an
  // attribute part.
  if (dc->m_hAttribDC) oldMode = dc->SetStretchBltMode(HALFTONE);
  int lines = ::StretchDIBits(dc->GetSafeHdc(), xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight,
                              bits, info, usage, rop);
  if (dc->m_hAttribDC) dc->SetStretchBltMode(oldMode);
  // The old palette goes back in before the local halftone palette is destroyed at the end of the
  // function.
  dc->SelectPalette(old, FALSE);
  return lines;
}

// ---- the file cache

BOOL CQNImage::InitCache(DWORD size, WORD mode) {
  FreeCache();
  if (!m_pFile) return FALSE;
  try {
    m_Cache.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  m_nCacheSize = size;
  m_nCachePos = m_nCacheEnd = 0;
  if (mode == 1) LoadCache();
  return TRUE;
}

// Refills the whole buffer from the file; a result of 0 means the end of the file.
DWORD CQNImage::LoadCache() {
  m_nCacheEnd = m_pFile->Read(m_Cache.data(), m_nCacheSize);
  m_nCachePos = 0;
  return m_nCacheEnd;
}

DWORD CQNImage::GetCache(void* to, DWORD count) {
  // Without a cache the request goes straight to the file.
  if (!m_nCacheSize) return m_pFile->Read(to, count);
  auto* out = static_cast<uint8_t*>(to);
  DWORD given = 0;
  // A request may span several blocks: with 54 of 4096 bytes used, 5000 bytes are served as 4042
  // from this block and 958 from the next.
  while (given < count) {
    // At the end of the file the loop stops, and the smaller count returned tells the caller that
    // data ran out.
    if (m_nCachePos >= m_nCacheEnd && LoadCache() == 0) break;
    const DWORD take = std::min<DWORD>(count - given, m_nCacheEnd - m_nCachePos);
    std::memcpy(out + given, m_Cache.data() + m_nCachePos, take);
    given += take;
    m_nCachePos += take;
  }
  return given;
}

DWORD CQNImage::PutCache(const void* from, DWORD count) {
  if (!m_nCacheSize) {
    m_pFile->Write(from, count);
    return count;
  }
  const auto* in = static_cast<const uint8_t*>(from);
  DWORD put = 0;
  while (put < count) {
    const DWORD take = std::min<DWORD>(count - put, m_nCacheSize - m_nCachePos);
    std::memcpy(m_Cache.data() + m_nCachePos, in + put, take);
    put += take;
    m_nCachePos += take;
    // Flushing as soon as the buffer is full leaves free space for the next round, so take is
    // above 0 and the loop moves on.
    if (m_nCachePos == m_nCacheSize) FlushCache();
  }
  return count;
}

// Writes what has been collected and starts the buffer over; with nothing collected it does
// nothing.
void CQNImage::FlushCache() {
  if (m_nCachePos && m_pFile) m_pFile->Write(m_Cache.data(), m_nCachePos);
  m_nCachePos = 0;
}

// Drops the buffer without writing it, so writers call FlushCache first. The size of 0 sends later
// GetCache and PutCache calls directly to the file.
void CQNImage::FreeCache() {
  m_Cache.clear();
  m_Cache.shrink_to_fit();
  m_nCacheSize = m_nCacheEnd = m_nCachePos = 0;
}

}  // namespace QuorvNet::QNImage

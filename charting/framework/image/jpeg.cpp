// JPEG files through libjpeg. Colour samples pass in the DIB's blue,
// green, red order, so rows go to and from the codec unchanged.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "QNImage.h"

namespace QuorvNet::QNImage {

IMPLEMENT_SERIAL(CQNJpeg, CObject, 1)

namespace {

constexpr size_t kBufferSize = 4096;

// Errors end the call through a jump back to the codec's caller; no
// message is shown.
struct ErrorManager {
  // Has to stay the first member: the codec keeps only a pointer to this part, and ErrorExit casts
  // it back to the whole ErrorManager to reach the jump target. Source and Destination rely on the
  // same layout.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
void NoMessage(j_common_ptr) {}

struct Source {
  jpeg_source_mgr pub;
  CFile* file;
  JOCTET buffer[kBufferSize];
};

void InitSource(j_decompress_ptr) {}

// Refills the buffer from its start and never returns FALSE, so the codec never suspends to wait
// for data. A read that throws counts as the end of the file.
boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  UINT got = 0;
  try {
    got = src->file->Read(src->buffer, kBufferSize);
  } catch (CException* e) {
    e->Delete();
    got = 0;
  }
  if (got == 0) {
    // The file ended: an end-of-image marker after a warning.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // With these two marker bytes the codec finishes a scan that was cut off, so a truncated
    // picture still loads. A file that ends before its frame still fails in jpeg_read_header.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = got;
  return TRUE;
}

// A skip may reach past the buffer: with 1000 bytes left, skipping 5000 uses them up, refills, and
// steps 4000 into the next block, leaving 96 if that block was full. At the end of the file each
// refill still supplies two bytes, so the loop ends. A count of zero or less does nothing.
void SkipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInput(cinfo);
  }
  if (count > 0) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

struct Destination {
  jpeg_destination_mgr pub;
  CFile* file;
  JOCTET buffer[kBufferSize];
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
}

// Returns false instead of raising the codec error here, so that the catch block is left and the
// exception deleted before the caller jumps.
bool WriteOut(j_compress_ptr cinfo, size_t count) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  try {
    dest->file->Write(dest->buffer, static_cast<UINT>(count));
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

boolean EmptyOutput(j_compress_ptr cinfo) {
  // Writes the whole buffer without consulting free_in_buffer: libjpeg makes this call for a full
  // buffer and does not promise that the count is current.
  if (!WriteOut(cinfo, kBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  InitDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  // Only the used part remains: with 3996 bytes free, the first 100 are written.
  if (!WriteOut(cinfo, kBufferSize - dest->pub.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void UseErrors(ErrorManager& errors, jpeg_common_struct* cinfo) {
  cinfo->err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = NoMessage;
}

}  // namespace

// The codec calls of the image's JPEG form; no object with a destructor
// lives across a jump.
struct JpegAccess {
  static BOOL Load(CQNJpeg& image, CFile* file);
  static BOOL Save(CQNJpeg& image, CFile* file);
  static void OutputInit(CQNJpeg& image, jpeg_decompress_struct* cinfo);
  static void ScanRow(CQNJpeg& image, const uint8_t* bits, DWORD line, uint8_t* row);
};

CQNJpeg::CQNJpeg() { m_nQuantize = m_wDisplayColors ? 1 : 0; }

void JpegAccess::OutputInit(CQNJpeg& image, jpeg_decompress_struct* cinfo) {
  image.m_dwWidth = cinfo->image_width;
  image.m_dwHeight = cinfo->image_height;
  image.m_nBitCount = image.m_wDisplayColors ? 8 : 24;
  image.m_wColors = image.m_wDisplayColors;
  // A palette display gets a full table: 1 to 255 colours become 256, making the header 40 + 1024
  // = 1064 bytes. With no display colours it is 40 bytes and ColorTable returns null.
  if (image.m_wColors > 0 && image.m_wColors < 256) image.m_wColors = 256;
  image.m_Header.assign(40 + size_t{image.m_wColors} * 4, 0);
  BITMAPINFOHEADER* h = image.Info();
  h->biSize = 40;
  h->biWidth = static_cast<int32_t>(image.m_dwWidth);
  // A positive height declares bottom-up rows, which becomes true only with the flip at the end of
  // Load.
  h->biHeight = static_cast<int32_t>(image.m_dwHeight);
  h->biBitCount = static_cast<uint16_t>(image.m_nBitCount);
  h->biPlanes = 1;
  image.m_nBytesPerLine = (image.m_dwWidth + 3) / 4 * 4;
  const DWORD k = cinfo->num_components == 1 && image.m_nBitCount == 24 ? 3 : 1;
  image.m_dwImageSize = k * (static_cast<DWORD>(image.m_nBitCount) * image.m_dwHeight * image.m_nBytesPerLine / 8);
  image.m_Bits.assign(image.m_dwImageSize, 0);
}

BOOL JpegAccess::Load(CQNJpeg& image, CFile* file) {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  UseErrors(errors, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  // Set before the codec object is created, since creation can already raise an error. Later codec
  // errors land here too, and destroying the object also frees the source and row buffers, which
  // come from its pools.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return FALSE;
  }
  jpeg_create_decompress(&cinfo);
  auto* src = static_cast<Source*>((*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT,
                                                             sizeof(Source)));
  src->file = file;
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInput;
  src->pub.skip_input_data = SkipInput;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  // An empty buffer makes the codec call FillInput for its first byte, which is why InitSource has
  // nothing to do.
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo.src = &src->pub;
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return FALSE;
  }
  // The pixels of a picture beyond what a file of this size can describe
  // are not allocated: a JPEG cannot hold more than about 1000 pixels a byte.
  const uint64_t pixels = uint64_t{cinfo.image_width} * cinfo.image_height;
  // Tested before OutputInit, so a refused file changes nothing in the image. The limits are
  // 67,108,864 pixels in all and 1000 per file byte: a 100-byte file may claim at most 101,000
  // pixels.
  if (pixels == 0 || pixels > (uint64_t{1} << 26) || pixels > 1000 * (file->GetLength() + 1)) {
    jpeg_destroy_decompress(&cinfo);
    return FALSE;
  }
  OutputInit(image, &cinfo);
  // Has to come after jpeg_read_header, which sets the default output space, and before
  // jpeg_start_decompress, which acts on it. One-component pictures keep their grey output and are
  // widened below.
  if (cinfo.num_components == 3) cinfo.out_color_space = JCS_EXT_BGR;
  if (image.m_wDisplayColors && image.m_nQuantize) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 256;
  }
  jpeg_start_decompress(&cinfo);
  // The output fields are valid only once decompression has started. Quantized output has one
  // component, a colour-table index.
  const JDIMENSION rowBytes = cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components);
  JSAMPARRAY sample = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes, 1);
  size_t at = 0;
  const bool expand = cinfo.output_components == 1 && image.m_nBitCount == 24;
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, sample, 1);
    if (expand) {
      for (JDIMENSION x = 0; x < rowBytes && at + 3 <= image.m_Bits.size(); ++x, at += 3)
        std::memset(image.m_Bits.data() + at, sample[0][x], 3);
    } else {
      const size_t take = std::min<size_t>(rowBytes, image.m_Bits.size() - at);
      std::memcpy(image.m_Bits.data() + at, sample[0], take);
      at += take;
    }
  }
  // The colormap lives in codec memory that jpeg_finish_decompress releases, so it is copied out
  // first. A one-component colormap has only row 0, which then serves for all three colours.
  if (cinfo.quantize_colors && image.ColorTable()) {
    uint8_t* table = image.ColorTable();
    for (int i = 0; i < cinfo.actual_number_of_colors && i < image.m_wColors; ++i) {
      const bool three = cinfo.out_color_components == 3;
      table[4 * i + 0] = cinfo.colormap[three ? 0 : 0][i];
      table[4 * i + 1] = cinfo.colormap[three ? 1 : 0][i];
      table[4 * i + 2] = cinfo.colormap[three ? 2 : 0][i];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Rows came packed and top-down.
  image.m_bPadded = FALSE;
  return image.FlipVert() && image.PadBits();
}

void JpegAccess::ScanRow(CQNJpeg& image, const uint8_t* bits, DWORD line, uint8_t* row) {
  const DWORD w = image.m_dwWidth;
  // Rows are found by their packed size, so the padding must be gone before this is called;
  // DoSaveImage sees to that.
  const size_t packed = CQNImage::LastByte(image.m_nBitCount, w);
  const uint8_t* from = bits + packed * line;
  if (image.m_nBitCount == 24) {
    std::memcpy(row, from, size_t{w} * 3);
    return;
  }
  if (image.m_nBitCount == 32) {
    for (DWORD x = 0; x < w; ++x) std::memcpy(row + 3 * x, from + 4 * x, 3);
    return;
  }
  if (image.m_nBitCount == 16) {
    for (DWORD x = 0; x < w; ++x) {
      const uint16_t v = static_cast<uint16_t>(from[2 * x] | (from[2 * x + 1] << 8));
      // Repeats the top bits in the low ones so that full intensity stays full: 31 gives 248 | 7 =
      // 255, and 16 gives 128 | 4 = 132. The pixel's top bit is ignored.
      auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
      row[3 * x] = expand(v & 0x1F), row[3 * x + 1] = expand((v >> 5) & 0x1F), row[3 * x + 2] = expand((v >> 10) & 0x1F);
    }
    return;
  }
  // Colour-table pixels, the leftmost in the most significant bits.
  const uint8_t* table = image.ColorTable();
  const size_t entries = table ? (image.m_Header.size() - 40) / 4 : 0;
  image.m_nBitIndex = 0;
  image.m_nColumn = 0;
  for (DWORD x = 0; x < w; ++x) {
    uint32_t index;
    if (image.m_nBitCount == 8) index = from[x];
    else if (image.m_nBitCount == 4) index = (from[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    else index = (from[x >> 3] >> (7 - (x & 7))) & 1;
    // An index past the stored table gives black instead of a read beyond the header.
    const uint8_t* c = index < entries ? table + 4 * index : nullptr;
    row[3 * x] = c ? c[0] : 0;
    row[3 * x + 1] = c ? c[1] : 0;
    row[3 * x + 2] = c ? c[2] : 0;
    ++image.m_nColumn;
  }
  image.m_nBitIndex = 0;  // the row's partly used byte is skipped
  image.m_nColumn = 0;
}

BOOL JpegAccess::Save(CQNJpeg& image, CFile* file) {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  UseErrors(errors, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  JSAMPROW row = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return FALSE;
  }
  jpeg_create_compress(&cinfo);
  auto* dest = static_cast<Destination*>((*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                                   JPOOL_PERMANENT, sizeof(Destination)));
  dest->file = file;
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutput;
  dest->pub.term_destination = TermDestination;
  cinfo.dest = &dest->pub;
  cinfo.image_width = image.m_dwWidth;
  cinfo.image_height = image.m_dwHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  // The defaults depend on in_color_space, so that field is set first; the quality call then
  // replaces the default tables.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, image.m_nQuality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, image.m_dwWidth * 3, 1)[0];
  const uint8_t* bits = image.m_Bits.data();
  // jpeg_write_scanlines advances next_scanline, which therefore also selects the source row.
  while (cinfo.next_scanline < cinfo.image_height) {
    ScanRow(image, bits, cinfo.next_scanline, row);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Flushes the last bytes through TermDestination; a write that fails there still jumps back and
  // returns FALSE.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return TRUE;
}

BOOL CQNJpeg::DoLoadImage(CFile* file) { return JpegAccess::Load(*this, file); }

BOOL CQNJpeg::DoSaveImage(CFile* file) {
  if (!HasPicture() || !FlipVert() || !UnPadBits()) return FALSE;
  const BOOL ok = JpegAccess::Save(*this, file);
  // The codec read the picture's own rows, turned top-down and packed in place, so both changes
  // are undone in reverse order whether or not the save worked.
  PadBits();
  FlipVert();
  return ok;
}

}  // namespace QuorvNet::QNImage

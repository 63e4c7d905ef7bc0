#pragma once
// A reader of EMF files for tests, independent of the writer: libUEMF's
// record layouts give the header's fields and the records walked by their
// sizes (each checked by libUEMF's own record check), and emf2svg renders
// the file as SVG, whose images are the pixels of the stretched bitmaps as
// a viewer shows them (top row first), placed where the records put them.
#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <emf2svg.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qntest {

struct EmfRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct EmfRecord {
  uint32_t type = 0, size = 0, offset = 0;
};

struct EmfPicture {
  EmfRect bounds;  // of the record, device pixels
  int32_t x = 0, y = 0, width = 0, height = 0;  // destination
  uint32_t rop = 0, usage = 0;
  QImage image;  // top row first, as the SVG rendering shows it; null when it shows none
  // Where the rendering places it. emf2svg scales by the header's bounds
  // read as exclusive, so a picture one pixel wide or high has no place
  // (NaN) there.
  QRectF shown;
};

struct EmfFile {
  bool ok = false;      // a header record with the signature, records that fill the file, an SVG rendering
  std::string problem;  // why not
  uint32_t headerSize = 0, fileSize = 0, recordCount = 0, version = 0, signature = 0;
  uint16_t handles = 0;
  EmfRect bounds, frame;
  int32_t deviceW = 0, deviceH = 0, millimetresW = 0, millimetresH = 0;
  std::u16string description;  // terminating zeros included
  std::vector<EmfRecord> records;
  std::vector<EmfPicture> pictures;
  std::string svg;  // the file rendered by emf2svg
};

namespace emfdetail {

inline EmfRect Rect(const U_RECTL& r) { return {r.left, r.top, r.right, r.bottom}; }

// The file as SVG ("" when emf2svg cannot render it).
inline std::string Svg(const std::string& bytes) {
  generatorOptions options{};
  char name[] = "svg";
  options.nameSpace = name;
  options.svgDelimiter = true;
  std::string copy = bytes;  // the renderer takes a mutable buffer
  char* out = nullptr;
  size_t length = 0;
  const int rendered = emf2svg(copy.data(), copy.size(), &out, &length, &options);
  std::string svg = rendered == 1 && out ? std::string(out, length) : std::string();
  std::free(out);
  return svg;
}

// The pictures of the SVG's image elements with their places, in the
// order of the file.
struct SvgImage {
  QImage image;
  QRectF place;
};

// The value of the attribute `name` in the element text [from, to), or
// nothing. Found by plain search: the pictures' base64 texts are long, and a
// regular expression recurses once a character over them.
inline std::optional<std::string> SvgAttribute(const std::string& svg, size_t from, size_t to,
                                               const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = svg.find(key, from);
  if (at == std::string::npos || at >= to) return std::nullopt;
  const size_t start = at + key.size();
  const size_t end = svg.find('"', start);
  if (end == std::string::npos || end > to) return std::nullopt;
  return svg.substr(start, end - start);
}

inline std::vector<SvgImage> SvgImages(const std::string& svg) {
  std::vector<SvgImage> images;
  static const std::string kPng = "data:image/png;base64,";
  for (size_t at = svg.find("<image "); at != std::string::npos; at = svg.find("<image ", at + 1)) {
    const size_t end = svg.find('>', at);
    if (end == std::string::npos) break;
    const auto width = SvgAttribute(svg, at, end, "width");
    const auto height = SvgAttribute(svg, at, end, "height");
    const auto x = SvgAttribute(svg, at, end, "x");
    const auto y = SvgAttribute(svg, at, end, "y");
    const auto href = SvgAttribute(svg, at, end, "xlink:href");
    if (!width || !height || !x || !y || !href || href->compare(0, kPng.size(), kPng) != 0) continue;
    QImage picture;
    picture.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(href->substr(kPng.size()))), "PNG");
    const auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
    images.push_back({picture.isNull() ? picture : picture.convertToFormat(QImage::Format_RGB32),
                      QRectF(number(*x), number(*y), number(*width), number(*height))});
  }
  return images;
}

}  // namespace emfdetail

inline EmfFile ReadEmf(const std::string& b) {
  using namespace emfdetail;
  EmfFile f;
  // Files shorter than the whole header record still show the fields they
  // have; the rest reads as zero.
  U_EMRHEADER header{};
  if (b.size() < 88) {
    f.problem = "no header record";
    return f;
  }
  std::memcpy(&header, b.data(), std::min(b.size(), sizeof header));
  if (header.emr.iType != U_EMR_HEADER) {
    f.problem = "no header record";
    return f;
  }
  f.headerSize = header.emr.nSize;
  f.bounds = Rect(header.rclBounds);
  f.frame = Rect(header.rclFrame);
  f.signature = header.dSignature;
  f.version = header.nVersion;
  f.fileSize = header.nBytes;
  f.recordCount = header.nRecords;
  f.handles = header.nHandles;
  f.deviceW = header.szlDevice.cx;
  f.deviceH = header.szlDevice.cy;
  f.millimetresW = header.szlMillimeters.cx;
  f.millimetresH = header.szlMillimeters.cy;
  for (uint32_t i = 0; i < header.nDescription && header.offDescription + 2 * i + 1 < b.size(); ++i)
    f.description += static_cast<char16_t>(static_cast<uint8_t>(b[header.offDescription + 2 * i]) |
                                           static_cast<uint8_t>(b[header.offDescription + 2 * i + 1]) << 8);
  // Each record on a four-byte boundary, as libUEMF reads them.
  std::vector<uint32_t> words((b.size() + 3) / 4);
  std::memcpy(words.data(), b.data(), b.size());
  const char* const start = reinterpret_cast<const char*>(words.data());
  const char* const limit = start + b.size();
  size_t at = 0;
  while (at < b.size()) {
    const char* record = start + at;
    const auto* emr = reinterpret_cast<const U_EMR*>(record);
    const uint32_t size = b.size() - at < 8 ? 0 : emr->nSize, type = b.size() - at < 8 ? 0 : emr->iType;
    if (size < 8 || size % 4 || size > static_cast<size_t>(limit - record) || !U_emf_record_safe(record)) {
      f.problem = "record " + std::to_string(f.records.size()) + " does not fit";
      return f;
    }
    f.records.push_back({type, size, static_cast<uint32_t>(at)});
    if (type == U_EMR_STRETCHDIBITS) {
      const auto* stretch = reinterpret_cast<const U_EMRSTRETCHDIBITS*>(record);
      EmfPicture p;
      p.bounds = Rect(stretch->rclBounds);
      p.x = stretch->Dest.x;
      p.y = stretch->Dest.y;
      p.width = stretch->cDest.x;
      p.height = stretch->cDest.y;
      p.usage = stretch->iUsageSrc;
      p.rop = stretch->dwRop;
      f.pictures.push_back(p);
    }
    at += size;
  }
  if (f.signature != U_ENHMETA_SIGNATURE) {
    f.problem = "no signature";
    return f;
  }
  if (f.records.empty() || f.records.back().type != U_EMR_EOF) {
    f.problem = "no end record";
    return f;
  }
  f.svg = Svg(b);
  if (f.svg.empty()) {
    f.problem = "emf2svg cannot render it";
    return f;
  }
  const std::vector<SvgImage> images = SvgImages(f.svg);
  for (size_t i = 0; i < f.pictures.size() && i < images.size(); ++i) {
    f.pictures[i].image = images[i].image;
    f.pictures[i].shown = images[i].place;
  }
  f.ok = true;
  return f;
}

}  // namespace qntest

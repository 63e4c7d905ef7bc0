// A 4000 x 3000 24-bit picture: rotated, contrast-adjusted, saved and
// loaded as JPEG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "QNImage.h"

namespace {

using QuorvNet::QNImage::CQNDib;
using QuorvNet::QNImage::CQNJpeg;

constexpr int kWidth = 4000, kHeight = 3000;

// A BMP file of a smooth colour ramp, written once.
const std::string& Picture() {
  // The static's initialiser runs on the first call only; later calls return the path without
  // touching the file.
  static const std::string path = [] {
    std::string p = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qnimage_bench.bmp";
    // BMP rows are padded to a multiple of four bytes. 4000 pixels give 12000, already aligned;
    // 4001 would give 12003, rounded up to 12004.
    const uint32_t stride = (kWidth * 3 + 3) & ~3u;
    // Pixel data starts at 54, the 14-byte file header plus the 40-byte info header written below,
    // so the file size is 54 + 12000 * 3000 = 36,000,054 bytes.
    BITMAPFILEHEADER fh{0x4D42, 54 + stride * kHeight, 0, 0, 54};
    BITMAPINFOHEADER ih{40, kWidth, kHeight, 1, 24, BI_RGB, stride * kHeight, 0, 0, 0, 0};
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(&fh, 14, 1, f);
    std::fwrite(&ih, 40, 1, f);
    std::string row(stride, '\0');
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Bytes go blue, green, red, as BMP stores them. Blue climbs from 0 to 254 across the row,
        // while red wraps every 256 pixels.
        row[3 * x] = static_cast<char>(x * 255 / kWidth);
        row[3 * x + 1] = static_cast<char>(y * 255 / kHeight);
        row[3 * x + 2] = static_cast<char>((x + y) & 0xFF);
      }
      std::fwrite(row.data(), stride, 1, f);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

void BM_Rotate90(benchmark::State& state) {
  CQNDib image;
  image.LoadImageA(Picture().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(image.Rotate90(TRUE));
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond);

void BM_Contrast(benchmark::State& state) {
  CQNDib image;
  image.LoadImageA(Picture().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(image.ContrastImage(1));
}
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond);

void BM_JpegSave(benchmark::State& state) {
  CQNJpeg image;
  CQNDib dib;
  dib.LoadImageA(Picture().c_str());
  // The BMP is read through a CQNDib and its picture copied over, which keeps that work out of the
  // timed loop.
  image.CopyImage(&dib);
  const std::string out = Picture() + ".jpg";
  // Each iteration writes the same path, so file output counts in the time.
  for (auto _ : state) benchmark::DoNotOptimize(image.SaveImage(out.c_str()));
}
BENCHMARK(BM_JpegSave)->Unit(benchmark::kMillisecond);

void BM_JpegLoad(benchmark::State& state) {
  CQNJpeg image;
  CQNDib dib;
  dib.LoadImageA(Picture().c_str());
  image.CopyImage(&dib);
  const std::string out = Picture() + ".jpg";
  // Writing the JPEG here lets this case run alone, without BM_JpegSave before it.
  image.SaveImage(out.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(image.LoadImageA(out.c_str()));
}
BENCHMARK(BM_JpegLoad)->Unit(benchmark::kMillisecond);

}  // namespace


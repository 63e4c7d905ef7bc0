// Writes the installation's four alarm sounds into the folder given:
// short tones, 16-bit mono PCM at 22,050 Hz, one pattern per alarm kind so
// that a user tells them apart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Tone {
  double hertz, seconds;  // 0 Hz: silence
};

void PutLE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteWave(const std::filesystem::path& path, const std::vector<Tone>& tones) {
  std::vector<int16_t> samples;
  for (const Tone& t : tones) {
    const int count = static_cast<int>(t.seconds * kRate);
    for (int i = 0; i < count; ++i) {
      // A short fade at both ends keeps the tone from clicking.
      const double fade = std::min({1.0, i / 200.0, (count - i) / 200.0});
      const double value = t.hertz > 0 ? std::sin(2 * M_PI * t.hertz * i / kRate) * fade * 0.5 : 0.0;
      samples.push_back(static_cast<int16_t>(value * 32767));
    }
  }
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLE(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);          // PCM
  PutLE(out, 1, 2);          // mono
  PutLE(out, kRate, 4);
  PutLE(out, kRate * 2, 4);  // bytes per second
  PutLE(out, 2, 2);          // block
  PutLE(out, 16, 2);         // bits
  out.write("data", 4);
  PutLE(out, data, 4);
  for (const int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const bool ok = WriteWave(folder / "pre-alert.wav", {{660, 0.15}, {0, 0.08}, {660, 0.15}}) &&
                  WriteWave(folder / "alert.wav", {{880, 0.2}, {0, 0.06}, {880, 0.2}, {0, 0.06}, {880, 0.2}}) &&
                  WriteWave(folder / "loss-cut.wav", {{520, 0.25}, {390, 0.25}, {260, 0.4}}) &&
                  WriteWave(folder / "inform.wav", {{1046, 0.12}, {0, 0.05}, {1318, 0.18}});
  if (!ok) std::fprintf(stderr, "cannot write the sounds into %s\n", argv[1]);
  return ok ? 0 : 1;
}

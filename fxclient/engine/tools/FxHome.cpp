// Assembles the FX client's installation folder from the home folders of
// the FX areas: fxhome <out folder> <home folder>...
// Text files are written in Shift-JIS (the homes hold UTF-8); every other
// file is copied as it is. The parts of sys/system.ini are joined with the
// configuration manager's merge, so sections repeated across areas merge;
// the parts of sys/layouts.xml (a list of transaction layouts) are joined
// one after the other.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "MngCfg.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

namespace {

bool IsText(const fs::path& file) {
  static const std::set<std::string> kTexts{".ini", ".cfg", ".xml", ".zsx", ".txt"};
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kTexts.count(ext) > 0;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteAll(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder> <home folder>...\n", argv[0]);
    return 2;
  }
  // The configuration manager's loader tells each file it opens, and the
  // files of a program folder it looks for, on standard output: in a build
  // that reads as failures. The tool says what fails on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 1;
  const fs::path out = argv[1];
  const fs::path systemIni = fs::path("sys") / "system.ini";
  const fs::path dataSpec = fs::path("sys") / "layouts.xml";
  CUXMngCfg::List system;
  std::string specs;
  for (int i = 2; i < argc; ++i) {
    const fs::path home = argv[i];
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
      if (!entry.is_regular_file()) continue;
      const fs::path relative = fs::relative(entry.path(), home);
      if (relative == systemIni) {
        const std::string sjis = platform::Utf8ToSjis(ReadAll(entry.path()));
        const fs::path part = out / "sys" / (".part-" + std::to_string(i));
        if (!WriteAll(part, sjis)) return 1;
        CUXMngCfg::Merge(part.c_str(), &system);
        fs::remove(part);
        continue;
      }
      if (relative == dataSpec) {
        specs += platform::Utf8ToSjis(ReadAll(entry.path()));
        if (!specs.empty() && specs.back() != '\n') specs += '\n';
        continue;
      }
      const std::string bytes = ReadAll(entry.path());
      if (!WriteAll(out / relative, IsText(relative) ? platform::Utf8ToSjis(bytes) : bytes)) {
        std::fprintf(stderr, "cannot write %s\n", (out / relative).c_str());
        return 1;
      }
    }
  }
  if (!WriteAll(out / systemIni, CUXMngCfg::Format(system))) return 1;
  if (!specs.empty() && !WriteAll(out / dataSpec, specs)) return 1;
  return 0;
}

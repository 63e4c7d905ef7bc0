// One query of a value in a key of 1,000 to 20,000 values, the store read
// from its file on every call as the program does. The time per call grows
// with the values of the key, not with their square: 20,000 values should
// cost about twenty times 1,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry.h"

namespace {

void BM_QueryInLargeKey(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("qnregbench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
  // The store file is written directly: setting the values one call at a
  // time would rewrite the file once per value.
  const int values = static_cast<int>(state.range(0));
  {
    std::string text = "QNREG 1\nK\tHKEY_CURRENT_USER\\Software\nK\tHKEY_CURRENT_USER\\Software\\Bench\n";
    for (int i = 0; i < values; ++i) {
      char line[48];
      std::snprintf(line, sizeof line, "V\t1\tvalue%05d\tdata%%00\n", i);
      text += line;
    }
    std::FILE* out = std::fopen((folder / "registry").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  HKEY key = nullptr;
  RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bench", 0, KEY_READ, &key);
  char data[16];
  for (auto _ : state) {
    DWORD size = sizeof data;
    benchmark::DoNotOptimize(RegQueryValueExA(key, "value19999", nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                                              &size));
  }
  state.SetComplexityN(values);
  RegCloseKey(key);
  ::unsetenv("QN_REGISTRY_FILE");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueryInLargeKey)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN);

}  // namespace


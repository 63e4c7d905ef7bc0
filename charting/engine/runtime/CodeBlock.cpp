#include "CodeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// The unwinder's interface for tables of code made at run time (libgcc).
extern "C" void __register_frame(void* begin);
extern "C" void __deregister_frame(void* begin);

namespace QN2 {
namespace {

void Put32(std::vector<unsigned char>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void Put64(std::vector<unsigned char>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Pads the record that starts at `start` to 8 bytes and writes its length.
void CloseRecord(std::vector<unsigned char>& out, std::size_t start) {
  while ((out.size() - start) % 8) out.push_back(0);  // DW_CFA_nop
  uint32_t length = static_cast<uint32_t>(out.size() - start - 4);
  std::memcpy(&out[start], &length, 4);
}

// .eh_frame contents: one CIE whose initial rules describe a frame-pointer
// frame on x86-64, one FDE over [begin, begin + size), and the end mark.
std::vector<unsigned char> FramePointerUnwindTable(uintptr_t begin, uintptr_t size) {
  std::vector<unsigned char> out;
  const std::size_t cie = 0;
  Put32(out, 0);  // length, filled in
  Put32(out, 0);  // CIE id
  out.push_back(1);  // version
  out.insert(out.end(), {'z', 'R', 0});
  out.push_back(1);     // code alignment
  out.push_back(0x78);  // data alignment -8
  out.push_back(16);    // return address column (rip)
  out.push_back(1);     // augmentation data length
  out.push_back(0x00);  // pointers are absolute 8-byte values
  // CFA = rbp + 16; return address at CFA - 8; caller's rbp at CFA - 16.
  out.insert(out.end(), {0x0c, 0x06, 0x10, 0x90, 0x01, 0x86, 0x02});
  CloseRecord(out, cie);

  const std::size_t fde = out.size();
  Put32(out, 0);  // length, filled in
  Put32(out, static_cast<uint32_t>(fde + 4 - cie));  // back to the CIE
  Put64(out, begin);
  Put64(out, size);
  out.push_back(0);  // no augmentation data
  CloseRecord(out, fde);
  Put32(out, 0);  // end of table
  return out;
}

}  // namespace

CodeBlock::CodeBlock(std::size_t size) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  size_ = (size + page - 1) / page * page;
  if (size_ == 0) size_ = page;
  memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    throw std::bad_alloc();
  }
}

CodeBlock::~CodeBlock() {
  if (registered_) __deregister_frame(ehFrame_.data());
  if (memory_) munmap(memory_, size_);
}

void CodeBlock::RegisterUnwindInfo() {
  if (registered_) return;
  ehFrame_ = FramePointerUnwindTable(reinterpret_cast<uintptr_t>(memory_), size_);
  __register_frame(ehFrame_.data());
  registered_ = true;
}

void CodeBlock::KeepImage(std::size_t used) {
  const auto* bytes = static_cast<const unsigned char*>(memory_);
  image_.assign(bytes, bytes + std::min(used, size_));
}

void CodeBlock::RestoreImage() {
  // Compared in pieces of a cache line: the statics of a module are a few
  // bytes among its code.
  constexpr std::size_t kPiece = 64;
  auto* bytes = static_cast<unsigned char*>(memory_);
  for (std::size_t at = 0; at < image_.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, image_.size() - at);
    if (std::memcmp(bytes + at, image_.data() + at, n) != 0) std::memcpy(bytes + at, image_.data() + at, n);
  }
}

}  // namespace QN2

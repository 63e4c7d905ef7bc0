#pragma once
// Executable memory that holds the relocated code and data of one compiled
// module, independent of the compile state that produced it.
//
// C++ exceptions thrown by callbacks travel through the frames of the
// compiled code. The embedded compiler writes no unwind tables, but every
// function it emits keeps a frame pointer, so one table entry that covers
// the whole block ("caller's frame at rbp + 16") lets the unwinder step
// through any number of those frames.
#include <cstddef>
#include <vector>

namespace QN2 {

class CodeBlock {
 public:
  // Page-aligned read/write memory of at least `size` bytes; the compiler
  // marks its code pages executable when it relocates into it.
  explicit CodeBlock(std::size_t size);
  CodeBlock(const CodeBlock&) = delete;
  CodeBlock& operator=(const CodeBlock&) = delete;
  ~CodeBlock();

  void* data() const { return memory_; }
  std::size_t size() const { return size_; }
  // Enters the unwind table of the block; undone by the destructor.
  void RegisterUnwindInfo();
  // Keeps a copy of the first `used` bytes as they are now (the module as
  // linked, before any of its code ran).
  void KeepImage(std::size_t used);
  // Puts the bytes kept back where they differ: only data that ran since
  // is written, never a code page.
  void RestoreImage();

 private:
  void* memory_ = nullptr;
  std::size_t size_ = 0;
  std::vector<unsigned char> ehFrame_;
  std::vector<unsigned char> image_;
  bool registered_ = false;
};

}  // namespace QN2

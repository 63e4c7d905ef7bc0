#pragma once
// Byte queues of the socket layer: a contiguous byte buffer (CQueueArr)
// and a locked list of byte blocks (CQueueList), each optionally with an
// auto-reset event set on every push (CTQueue).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

class CQueueObj {
 public:
  virtual ~CQueueObj() = default;
  virtual int Push(const void* bytes, int length) = 0;
  virtual int Pop(void* destination, int count) = 0;
  virtual const char* Front() = 0;
  virtual int Count() = 0;
};

class CQueueArr : public CQueueObj {
 public:
  CQueueArr();
  int Push(const void* bytes, int length) override;
  int Pop(void* destination, int count) override;
  const char* Front() override { return data_.data(); }
  int Count() override { return length_; }
  int Capacity() const { return static_cast<int>(data_.size()); }

 private:
  std::vector<char> data_;
  int length_ = 0;
};

struct tagLSTITEM {
  char* data;
  int length;
};

class CQueueList : public CQueueObj {
 public:
  CQueueList() = default;
  ~CQueueList() override;
  CQueueList(const CQueueList&) = delete;
  CQueueList& operator=(const CQueueList&) = delete;
  // Appends a copy followed by one uncounted zero byte.
  int Push(const void* bytes, int length) override;
  // Removes the first item, copying at most `count` bytes of it.
  int Pop(void* destination, int count) override;
  const char* Front() override;
  int Count() override;
  // Removes the first item and hands it over (free it with delete[]);
  // null when empty.
  virtual char* Take(int* length);

 private:
  std::mutex lock_;
  std::deque<tagLSTITEM> items_;
};

// An auto-reset event.
class CQueueEvent {
 public:
  void Set();
  // True when the event was set within `ms`; resets it.
  bool Wait(int ms);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool set_ = false;
};

template <class Q>
class CTQueue : public Q {
 public:
  int Push(const void* bytes, int length) override {
    int r = Q::Push(bytes, length);
    event_.Set();
    return r;
  }
  CQueueEvent& Event() { return event_; }

 private:
  CQueueEvent event_;
};

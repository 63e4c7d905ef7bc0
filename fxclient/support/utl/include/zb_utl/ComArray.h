#pragma once
// The FX libraries' growable array. setSize allocates exactly the size
// asked for when it grows; add grows the storage by half again, so a long
// run of appends (the reader's stacks on a deeply nested file) stays linear.
//
// A bad index or size is a caller's fault that must not take the client
// down: it is reported on standard output and the array stays as it was;
// a bad index reads and writes a scratch element.
#include <climits>
#include <cstdio>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CComArray {
 public:
  CComArray() = default;
  CComArray(const CComArray&) = delete;
  CComArray& operator=(const CComArray&) = delete;
  ~CComArray() { setSize(0); }

  int getSize() const { return count_; }

  void setSize(int size) {
    if (size < 0) return report("size is minus argument.");
    if (size == 0) {
      destroy(0, count_);
      ::operator delete(data_);
      data_ = nullptr;
      count_ = allocated_ = 0;
      return;
    }
    if (!data_ || size > allocated_) {
      if (!reserve(size)) return;
    }
    for (int i = count_; i < size; ++i) new (data_ + i) TYPE();
    destroy(size, count_);
    count_ = size;
  }

  // Appends a copy of `element`; its index.
  int add(ARG_TYPE element) {
    TYPE copy(element);  // `element` may live in this array's storage
    int index = count_;
    if (count_ == INT_MAX) {
      report("new size is overflow.");
      return -1;
    }
    if (count_ == allocated_) {
      const long long wanted = static_cast<long long>(count_) + count_ / 2 + 4;
      if (!reserve(wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted)) && !reserve(count_ + 1)) return -1;
    }
    setSize(count_ + 1);
    if (count_ != index + 1) return -1;
    data_[index] = std::move(copy);
    return index;
  }

  void removeAll() { setSize(0); }

  TYPE& getAt(int index) { return (*this)[index]; }
  const TYPE& getAt(int index) const { return (*this)[index]; }
  TYPE& operator[](int index) {
    if (index >= 0 && index < count_) return data_[index];
    return scratch();
  }
  const TYPE& operator[](int index) const {
    if (index >= 0 && index < count_) return data_[index];
    return scratch();
  }

 private:
  static void report(const char* message) { std::printf("[ ARRAY_INFO  ] %s\n", message); }
  static TYPE& scratch() {
    std::printf("critical error.\n");
    static TYPE element;
    element = TYPE();
    return element;
  }
  // Moves the elements into storage for `room` of them (at least the
  // count); false, with the array unchanged, when that cannot be had.
  bool reserve(int room) {
    if (static_cast<unsigned long long>(room) > SIZE_MAX / sizeof(TYPE)) {
      report("new size is overflow.");
      return false;
    }
    TYPE* grown = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(room), std::nothrow));
    if (!grown) {
      report("new size is overflow.");
      return false;
    }
    for (int i = 0; i < count_; ++i) {
      new (grown + i) TYPE(std::move(data_[i]));
      data_[i].~TYPE();
    }
    ::operator delete(data_);
    data_ = grown;
    allocated_ = room;
    return true;
  }
  void destroy(int from, int to) {
    for (int i = from; i < to; ++i) data_[i].~TYPE();
  }

  TYPE* data_ = nullptr;
  int count_ = 0;
  int allocated_ = 0;
};

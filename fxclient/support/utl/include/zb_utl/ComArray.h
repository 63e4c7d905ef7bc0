#pragma once
// The FX libraries' growable array. Storage is exactly the size asked for:
// setSize never keeps spare room, add grows by one.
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
      if (static_cast<unsigned long long>(size) > SIZE_MAX / sizeof(TYPE)) return report("new size is overflow.");
      TYPE* grown = static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(size)));
      for (int i = 0; i < count_; ++i) {
        new (grown + i) TYPE(std::move(data_[i]));
        data_[i].~TYPE();
      }
      for (int i = count_; i < size; ++i) new (grown + i) TYPE();
      ::operator delete(data_);
      data_ = grown;
      count_ = allocated_ = size;
      return;
    }
    for (int i = count_; i < size; ++i) new (data_ + i) TYPE();
    destroy(size, count_);
    count_ = size;
  }

  // Appends a copy of `element`; its index.
  int add(ARG_TYPE element) {
    TYPE copy(element);  // `element` may live in this array's storage
    int index = count_;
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
  void destroy(int from, int to) {
    for (int i = from; i < to; ++i) data_[i].~TYPE();
  }

  TYPE* data_ = nullptr;
  int count_ = 0;
  int allocated_ = 0;
};

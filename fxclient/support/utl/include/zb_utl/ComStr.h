#pragma once
// The FX libraries' byte string: an owned, NUL-terminated Shift-JIS text.
// The buffer always exists while the object lives (the empty string is one
// NUL byte), so getData() never returns null. Comparisons and case changes
// touch ASCII letters only, so double-byte characters stay intact.
#include <string>

class CComStr {
 public:
  CComStr();
  CComStr(const char* text);  // NOLINT: texts convert as they do in the callers
  CComStr(const std::string& text);
  explicit CComStr(char c);
  CComStr(const CComStr& other);
  virtual ~CComStr();

  virtual char* operator()() const;
  virtual CComStr& operator=(char* text);
  virtual CComStr& operator=(const std::string& text);
  virtual CComStr& operator=(char c);
  virtual CComStr& operator=(const char* text);
  virtual CComStr& operator=(const CComStr& other);
  virtual CComStr operator+(char* text) const;
  virtual CComStr operator+(const std::string& text) const;
  virtual CComStr operator+(char c) const;
  virtual CComStr operator+(const char* text) const;
  virtual CComStr operator+(const CComStr& other) const;
  virtual CComStr& operator+=(char* text);
  virtual CComStr& operator+=(const std::string& text);
  virtual CComStr& operator+=(char c);
  virtual CComStr& operator+=(const char* text);
  virtual CComStr& operator+=(const CComStr& other);
  virtual char operator[](int index) const;
  virtual int operator==(char* text) const;
  virtual int operator==(const std::string& text) const;
  virtual int operator==(char c) const;
  virtual int operator==(const char* text) const;
  virtual int operator==(const CComStr& other) const;

  // Length of a NUL-terminated text; 0 for null.
  static int isSafeStr(const char* text);

  char* getData() const { return data_; }
  // The byte at `index`, 0 outside the text.
  char getChar(int index) const;
  int getStrLen() const;
  void empty();
  bool isEmpty() const;

  // Space characters (0x20) only; tabs stay.
  CComStr& trimleft();
  CComStr& trimright();
  CComStr& trim();

  // -1, 0 or 1 by unsigned byte order; compNoCase after ASCII upper-casing.
  int comp(const CComStr& other) const;
  int compNoCase(const CComStr& other) const;
  void makeLower();
  void makeUpper();

  // First position of `pattern` at or after `start`, -1 when absent. A start
  // outside the text searches from 0.
  int findStr(const char* pattern, int start = 0) const;
  // Every occurrence, left to right, without overlap; the number replaced.
  // Nothing changes when the text, `from` or `to` is empty.
  int replace(const char* from, const char* to);
  int replace(char from, char to);

  // Count 0 means "to the end"; counts past the end give what remains.
  std::string leftStr(int count) const;
  std::string rightStr(int count) const;
  std::string midStr(int start, int count) const;

 private:
  void assign(const char* text, int length);
  CComStr joined(const char* text, int length) const;

  char* data_;
};

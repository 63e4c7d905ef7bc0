#pragma once
// The FX client's XML reader. It reads the dialect the client's own screen
// and configuration files are written in, not XML at large: elements,
// quoted attribute values (with backslash escapes), bare words inside tags
// (`<x disabled>`) and comments. Text between tags, entities and CDATA are
// not part of it: text is dropped, an ampersand stays as written.
//
// The tree links only child and next sibling. A node owns its first child
// and its next sibling, so deleting the root frees the whole document;
// nodes found by the searches belong to the reader.
#include <string>

#include "zb_utl/ComArray.h"
#include "zb_utl/ComStr.h"

struct _ST_KEYVAL {
  CComStr key;
  CComStr val;
};

class CComNode {
 public:
  enum : unsigned char { kOpen = 'd', kEndTag = 'e', kComplete = 'f' };

  explicit CComNode(const char* fileName = "");
  CComNode(const CComNode&) = delete;
  CComNode& operator=(const CComNode&) = delete;
  virtual ~CComNode();

  void setTagName(const CComStr& name) { tagName_ = name; }
  CComStr getTagName() const { return tagName_; }
  CComStr getFileName() const { return fileName_; }

  // Attributes keep document order; duplicates are kept, empty keys are not.
  void addKeyVal(const _ST_KEYVAL& kv);
  void addKey(const CComStr& word);
  // The first attribute whose key matches ignoring ASCII case; "" if none.
  CComStr getParam(const char* key) const;
  // Replaces the first match's value: 1, or 0 when the key is absent.
  int setParam(const char* key, const char* value);
  // 1 when the bare words hold `word` ignoring case.
  int isExistKey(const char* word) const;
  CComArray<_ST_KEYVAL, const _ST_KEYVAL&>* getParamArr() { return &params_; }
  const CComArray<_ST_KEYVAL, const _ST_KEYVAL&>* getParamArr() const { return &params_; }
  const CComArray<CComStr>* getKeyArr() const { return &keys_; }

  void setChildNode(CComNode* node) { child_ = node; }
  CComNode*& getChildNode() { return child_; }
  void setNextNode(CComNode* node) { next_ = node; }
  CComNode*& getNextNode() { return next_; }
  void setPrevNode(CComNode* node) { prev_ = node; }
  CComNode*& getPrevNode() { return prev_; }
  void setParentNode(CComNode* node) { parent_ = node; }
  CComNode*& getParentNode() { return parent_; }

  void setNodeState(unsigned char state) { state_ = state; }
  unsigned char getNodeState() const { return state_; }
  void setPosition(int line, int column) {
    line_ = line;
    column_ = column;
  }
  int getLine() const { return line_; }
  int getColumn() const { return column_; }

  // This node, then its later siblings, then children, with the tag name
  // matched exactly; the second form also needs the attribute kv.key
  // (ignoring case) to hold exactly kv.val.
  CComNode* findKeyNode(const char* tag);
  CComNode* findKeyNode(const char* tag, const _ST_KEYVAL& kv);

  // Frees the children and the later siblings.
  void resetMemory();

 private:
  CComArray<_ST_KEYVAL, const _ST_KEYVAL&> params_;
  unsigned char state_ = 0;
  CComStr tagName_;
  CComStr fileName_;
  CComArray<CComStr> keys_;
  CComNode* child_ = nullptr;
  CComNode* next_ = nullptr;
  CComNode* prev_ = nullptr;
  CComNode* parent_ = nullptr;
  int line_ = 0;
  int column_ = 0;
};

class CComXML {
 public:
  // Syntax errors, as getErrorCode gives them.
  enum { kNotFoundKey = 100, kNotFoundValue = 101, kNotFoundEndTag = 102, kSyntaxError = 103 };

  CComXML();
  CComXML(const CComXML&) = delete;
  CComXML& operator=(const CComXML&) = delete;
  virtual ~CComXML();

  // 1 when the file was read and parsed, 0 otherwise (also for an empty or
  // missing file).
  int loadXML(const char* path);
  // The whole file as text (up to its first NUL); bytes read, -1 when it
  // cannot be opened.
  int loadFile(const char* path, std::string* text);
  // 1 on success, 0 on a syntax error (the partial tree stays reachable).
  int parse(const char* text);

  CComNode* getRoot() const { return root_; }
  CComNode* searchNode(const char* tag) const { return root_ ? root_->findKeyNode(tag) : nullptr; }
  CComStr getFileName() const { return fileName_; }
  void removeAll();

  int getErrorCode() const { return error_; }
  int getErrorLine() const { return line_; }
  int getErrorColumn() const { return column_; }
  // "<file>\nLine : <l>, Column : <c>\n\n[ <what> ]", with " --> <context>"
  // when known; empty when the last parse had no error.
  std::string reportError() const;

  // The first element from `node` on whose "Name" attribute equals `name`
  // ignoring case; the inside of a "gate" element is not searched, since a
  // gate is a scope of names of its own.
  static CComNode* findNodeByName(const char* name, CComNode* node);

 protected:
  // For loaders of their own (the engine's enciphered reader).
  void setFileName(const char* path) { fileName_ = path ? path : ""; }
  void step(const char* at);
  void handleQuoted(const char* at);
  void appendToken(char c);
  void setToken();
  void setRemainKey();
  void setDataKey() { tokens_.removeAll(); }
  void createNode();
  void setXmlNode();
  void setError(int code, CComNode* node);
  bool isComment_Start(const char* at) const;
  bool isComment_End(const char* at) const;

 private:
  char quote_ = 0;
  const char* start_ = nullptr;
  const char* pos_ = nullptr;
  short state_ = 0;
  short commentSavedState_ = 0;
  bool tagNamed_ = false;
  int error_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::string token_;  // grows in place: a long value reads in linear time
  CComStr fileName_;
  CComStr errorContext_;
  CComNode* root_ = nullptr;
  CComNode* pending_ = nullptr;
  CComNode* last_ = nullptr;
  CComArray<CComStr> tokens_;
  CComArray<CComNode*, CComNode*> openNodes_;
};

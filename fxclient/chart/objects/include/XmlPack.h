#pragma once
// The chart library's own markup reader: elements with attributes only, in
// either quote, comments, textual macros ($name$) in scoped blocks and an
// import element that splices another file into the text. One forward pass
// over the bytes through a small state machine; the chart objects write
// their save text with the helpers of SaveText.h and read it back here.
//
// Texts are Shift-JIS: inside a quoted value the second byte of a
// double-byte character is part of it, so 0x5C there (表, ソ, 能 ...) starts
// no escape and a name written plainly in a definition file reads whole;
// the doubled form the writers give such a byte reads back as the one byte.
// Beyond the original syntax a quoted value takes "\$" for a literal dollar
// sign, also right after another backslash, so that every text the writers
// produce reads back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One attribute: key and value.
struct st_Property {
  std::string key;
  std::string value;
};

class CXmlNode {
 public:
  // Node states: start tag of an element with children, end tag, finished.
  static constexpr unsigned char kOpen = 'd';
  static constexpr unsigned char kEndTag = 'e';
  static constexpr unsigned char kFinished = 'f';

  explicit CXmlNode(const std::string& fileName = {});
  // Deletes the child subtree and every following sibling.
  virtual ~CXmlNode();
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;

  void SetTagName(const std::string& tag) { m_strTag = tag; }
  std::string GetTagName() const { return m_strTag; }
  // The first attribute whose key equals `key` ignoring case; empty if none.
  std::string GetParam(const std::string& key) const;
  // Replaces the first such attribute's value: 1, or 0 adding nothing.
  int SetParam(const std::string& key, const std::string& value);
  // Appends the attribute; an empty key is ignored.
  void AddParam(const st_Property& prop);
  std::vector<st_Property>& GetParamArr() { return m_arrParam; }
  const std::vector<st_Property>& GetParamArr() const { return m_arrParam; }
  // Attribute names given without a value.
  void AddKey(const std::string& name) { m_arrKey.push_back(name); }
  int IsExistKey(const std::string& name) const;
  const std::vector<std::string>& GetKeyArr() const { return m_arrKey; }

  // Searches this element, then everything from its next sibling on, then
  // its children; the tag name must match exactly (case counts).
  CXmlNode* FindKeyNode(const std::string& tag);
  CXmlNode* FindKeyNode(const std::string& tag, const st_Property& attribute);

  CXmlNode*& GetChildNode() { return m_pChild; }
  CXmlNode*& GetNextNode() { return m_pNext; }
  CXmlNode*& GetPrevNode() { return m_pPrev; }
  CXmlNode*& GetParentNode() { return m_pParent; }
  void SetChildNode(CXmlNode* node) { m_pChild = node; }
  void SetNextNode(CXmlNode* node) { m_pNext = node; }
  void SetPrevNode(CXmlNode* node) { m_pPrev = node; }
  void SetParentNode(CXmlNode* node) { m_pParent = node; }
  unsigned char GetNodeState() const { return m_nState; }
  void SetNodeState(unsigned char state) { m_nState = state; }
  std::string GetFileName() const { return m_strFile; }
  // Where the element's '<' stood.
  int GetLine() const { return m_nLine; }
  int GetColumn() const { return m_nColumn; }
  void SetPosition(int line, int column) {
    m_nLine = line;
    m_nColumn = column;
  }
  // Deletes the children and the following siblings; the element stays.
  void ResetMemory();

 private:
  std::vector<st_Property> m_arrParam;
  unsigned char m_nState = 0;
  std::string m_strTag;
  std::string m_strFile;
  std::vector<std::string> m_arrKey;
  CXmlNode* m_pChild = nullptr;
  CXmlNode* m_pNext = nullptr;
  CXmlNode* m_pPrev = nullptr;
  CXmlNode* m_pParent = nullptr;
  int m_nLine = 0;
  int m_nColumn = 0;
};

// One frame of the macro stack: 0 a "macro" block, 1 a "Replace" block.
class CMacro {
 public:
  CMacro() = default;
  explicit CMacro(int kind) : m_nKind(kind) {}
  virtual ~CMacro() = default;
  CMacro(const CMacro&) = default;
  CMacro& operator=(const CMacro&) = default;

  int GetKind() const { return m_nKind; }
  void SetKind(int kind) { m_nKind = kind; }
  // The first definition of `name` ignoring case; empty if none.
  std::string GetValue(const std::string& name) const;
  void InsertItem(const std::string& name, const std::string& value) { m_arrItem.push_back({name, value}); }

 private:
  int m_nKind = 0;
  std::vector<st_Property> m_arrItem;
};

class CXmlPack {
 public:
  // Error codes of a failed parse.
  enum { ErrNoKey = 100, ErrNoValue = 101, ErrNoEndTag = 102, ErrSyntax = 103 };
  // Nested macro expansions and imports deeper than this fail as a syntax
  // error, so a macro or a file that refers to itself cannot hang the parse.
  static constexpr int kMaxExpandDepth = 64;

  CXmlPack();
  virtual ~CXmlPack();
  CXmlPack(const CXmlPack&) = delete;
  CXmlPack& operator=(const CXmlPack&) = delete;

  // Reads and parses the file: 1 on success, 0 when it cannot be read, is
  // empty or does not parse.
  int LoadXML(const std::string& path);
  // 1 on success, 0 on error.
  int Parse(const char* text);
  // Ready for a new parse; the macro frames stay in force.
  void RemoveAll();
  CXmlNode* GetRoot() { return m_pRoot; }
  CXmlNode* SearchNode(const std::string& tag);
  std::string GetFileName() const { return m_strFileName; }
  // Merges saved "item" and "save" elements into the parsed tree.
  void Restore(CXmlNode* saved, CXmlNode* target);

  int GetError() const { return m_nError; }
  // The diagnostic of the last failed parse: file, line, column, the
  // error's text and its context. Not meant for the user.
  const std::string& GetErrorReport() const { return m_strReport; }

 protected:
  static int LoadFile(const std::string& path, std::string& buffer);
  void MakeToken(char ch);
  void SetToken(char ch);
  void SetElement();
  void SetRemainKey();
  void SetDataKey() { m_arrKeyStack.clear(); }
  void Push(const std::string& key) { m_arrKeyStack.push_back(key); }
  std::string Pop();
  void Push_Node(CXmlNode* node) { m_arrNodeStack.push_back(node); }
  CXmlNode* Pop_Node();
  CXmlNode* Peek_Node() const { return m_arrNodeStack.empty() ? nullptr : m_arrNodeStack.back(); }
  CMacro* Peek_Macro() { return m_arrMacro.empty() ? nullptr : &m_arrMacro.back(); }
  void Pop_Macro();
  void CreateNode();
  void LinkNode(CXmlNode* node);
  void SetXmlNode(CXmlNode* node);
  void SetMacroNode(CXmlNode* node, int kind);
  void LoadLib(CXmlNode* node);
  // Expands the reference whose '$' stands at `at`: false (nothing changed)
  // when no closing '$' comes before white space or the end of the text.
  bool ReplaceMacro(std::ptrdiff_t at);
  std::string GetMacroValue(const std::string& name) const;
  static CXmlNode* FindNodeByName(const std::string& name, CXmlNode* node);
  char CheckEscapeChar(char ch);
  bool IsComment_Start() const;
  bool IsComment_End() const;
  static bool IsCharEnd(char ch);
  void SetError(int code, CXmlNode* node);
  void ReportError();

 private:
  enum State : uint16_t {
    Start = 0,
    TagOpen = 1,
    Content = 2,
    TagName = 3,
    Word = 4,
    AfterEquals = 5,
    Separator = 6,
    Quoted = 7,
    ValueDone = 8,
    Comment = 9,
  };
  char At(std::ptrdiff_t i) const;
  std::string RestOfLine() const;
  // Replaces the text from `from` on by `head` + the text after `tailAt`;
  // the new text starts at m_nFloor. False when the nesting is already at
  // its limit (error set).
  bool SpliceBuffer(std::ptrdiff_t from, const std::string& head, std::ptrdiff_t tailAt);

  char m_chQuote = 0;
  // Inside a quoted value: the byte before the cursor's was a Shift-JIS
  // lead byte, so the cursor's byte is that character's second half.
  bool m_bTrailNext = false;
  std::ptrdiff_t m_nCursor = 0;
  // Where the text still to read starts in m_buffer: what lies before it
  // was read or replaced by an expansion and counts as absent.
  std::ptrdiff_t m_nFloor = 0;
  std::string m_buffer;
  uint16_t m_nState = Start;
  uint16_t m_nSavedState = Start;
  int m_nError = 0;
  int m_nLine = 1;
  int m_nColumn = 1;
  std::string m_strToken;
  std::string m_strFileName;
  std::string m_strErrContext;
  std::string m_strPendingName;
  CXmlNode* m_pRoot = nullptr;
  CXmlNode* m_pCurrent = nullptr;
  CXmlNode* m_pLast = nullptr;
  std::vector<std::string> m_arrKeyStack;
  std::vector<CXmlNode*> m_arrNodeStack;
  std::vector<CMacro> m_arrMacro;
  // Length of the text that followed each open expansion or import, so
  // that its end is known after the buffer was replaced again.
  std::vector<size_t> m_arrExpandTail;
  std::string m_strReport;
};

// The folder of the running program, with its trailing separator.
std::string GetModuleFilePath();

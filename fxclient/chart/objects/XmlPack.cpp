#include "XmlPack.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

#include "PathRules.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "platform/sjis_bytes.h"

namespace {

bool SameFolded(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsBlank(char ch) { return ch == '\t' || ch == '\r' || ch == '\n' || ch == ' '; }

const char* ErrorText(int code) {
  switch (code) {
    case CXmlPack::ErrNoKey:
      return "[ not found key ]";
    case CXmlPack::ErrNoValue:
      return "[ not found value ]";
    case CXmlPack::ErrNoEndTag:
      return "[ not found end tag ]";
    default:
      return "[ syntex error ]";
  }
}

}  // namespace

// ---- CXmlNode ----

CXmlNode::CXmlNode(const std::string& fileName) : m_strFile(fileName) {}

CXmlNode::~CXmlNode() { ResetMemory(); }

// Iterative, so that a long sibling chain or deep nesting of a huge file
// cannot exhaust the stack.
void CXmlNode::ResetMemory() {
  std::vector<CXmlNode*> work;
  if (m_pChild) work.push_back(m_pChild);
  if (m_pNext) work.push_back(m_pNext);
  m_pChild = m_pNext = nullptr;
  while (!work.empty()) {
    CXmlNode* node = work.back();
    work.pop_back();
    if (node->m_pChild) work.push_back(node->m_pChild);
    if (node->m_pNext) work.push_back(node->m_pNext);
    node->m_pChild = node->m_pNext = nullptr;
    delete node;
  }
}

std::string CXmlNode::GetParam(const std::string& key) const {
  for (const st_Property& p : m_arrParam)
    if (SameFolded(p.key, key)) return p.value;
  return {};
}

int CXmlNode::SetParam(const std::string& key, const std::string& value) {
  for (st_Property& p : m_arrParam) {
    if (!SameFolded(p.key, key)) continue;
    p.value = value;
    return 1;
  }
  return 0;
}

void CXmlNode::AddParam(const st_Property& prop) {
  if (!prop.key.empty()) m_arrParam.push_back(prop);
}

int CXmlNode::IsExistKey(const std::string& name) const {
  for (const std::string& k : m_arrKey)
    if (SameFolded(k, name)) return 1;
  return 0;
}

namespace {

// This element, then the search from its next sibling, then the search from
// its first child: later siblings and their subtrees come before the
// element's own children. `descend` says whether a node's children count.
template <class Match, class Descend>
CXmlNode* SearchOrder(CXmlNode* start, Match match, Descend descend) {
  std::vector<CXmlNode*> work;
  if (start) work.push_back(start);
  while (!work.empty()) {
    CXmlNode* node = work.back();
    work.pop_back();
    if (match(node)) return node;
    if (node->GetChildNode() && descend(node)) work.push_back(node->GetChildNode());
    if (node->GetNextNode()) work.push_back(node->GetNextNode());
  }
  return nullptr;
}

}  // namespace

CXmlNode* CXmlNode::FindKeyNode(const std::string& tag) {
  return SearchOrder(
      this, [&](CXmlNode* n) { return n->m_strTag == tag; }, [](CXmlNode*) { return true; });
}

CXmlNode* CXmlNode::FindKeyNode(const std::string& tag, const st_Property& attribute) {
  return SearchOrder(
      this, [&](CXmlNode* n) { return n->m_strTag == tag && n->GetParam(attribute.key) == attribute.value; },
      [](CXmlNode*) { return true; });
}

// ---- CMacro ----

std::string CMacro::GetValue(const std::string& name) const {
  for (const st_Property& item : m_arrItem)
    if (SameFolded(item.key, name)) return item.value;
  return {};
}

// ---- CXmlPack ----

CXmlPack::CXmlPack() = default;

CXmlPack::~CXmlPack() { RemoveAll(); }

void CXmlPack::RemoveAll() {
  delete m_pCurrent;
  m_pCurrent = nullptr;
  m_pLast = nullptr;
  m_chQuote = 0;
  m_bTrailNext = false;
  m_nCursor = m_nFloor = 0;
  m_buffer.clear();
  m_nState = Start;
  m_nSavedState = Start;
  m_nError = 0;
  m_nLine = m_nColumn = 1;
  m_arrKeyStack.clear();
  std::vector<CXmlNode*>().swap(m_arrNodeStack);
  m_arrExpandTail.clear();
  m_strToken.clear();
  m_strErrContext.clear();
  m_strPendingName.clear();
  delete m_pRoot;
  m_pRoot = nullptr;
}

int CXmlPack::LoadFile(const std::string& path, std::string& buffer) {
  buffer.clear();
  const std::string native = platform::NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return 0;
  char chunk[8192];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) buffer.append(chunk, n);
  std::fclose(file);
  // The text ends at its first zero byte, as a zero-terminated buffer does.
  const size_t zero = buffer.find('\0');
  if (zero != std::string::npos) buffer.resize(zero);
  return buffer.empty() ? 0 : 1;
}

int CXmlPack::LoadXML(const std::string& path) {
  RemoveAll();
  m_strFileName = path;
  std::string text;
  if (!LoadFile(path, text)) return 0;
  const int result = Parse(text.c_str());
  m_buffer.clear();
  return result;
}

int CXmlPack::Parse(const char* text) {
  m_buffer = text ? text : "";
  m_nCursor = m_nFloor = 0;
  m_strReport.clear();
  while (m_nCursor < static_cast<std::ptrdiff_t>(m_buffer.size())) {
    if (m_nError) {
      ReportError();
      return 0;
    }
    MakeToken(m_buffer[m_nCursor]);
    ++m_nCursor;
    // An error keeps the place of the byte or element that raised it.
    if (!m_nError) ++m_nColumn;
  }
  if (m_nError) {
    ReportError();
    return 0;
  }
  while (CXmlNode* open = Pop_Node()) {
    if (open->GetNodeState() != CXmlNode::kOpen) continue;
    SetError(ErrNoEndTag, open);
    ReportError();
    return 0;
  }
  return 1;
}

char CXmlPack::At(std::ptrdiff_t i) const {
  return i >= m_nFloor && i < static_cast<std::ptrdiff_t>(m_buffer.size()) ? m_buffer[i] : '\0';
}

std::string CXmlPack::RestOfLine() const {
  if (m_nCursor >= static_cast<std::ptrdiff_t>(m_buffer.size())) return {};
  const size_t from = m_nCursor < m_nFloor ? m_nFloor : m_nCursor;
  const size_t end = m_buffer.find('\n', from);
  return m_buffer.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

bool CXmlPack::IsComment_Start() const {
  return At(m_nCursor + 1) == '!' && At(m_nCursor + 2) == '-' && At(m_nCursor + 3) == '-';
}

bool CXmlPack::IsComment_End() const {
  return At(m_nCursor) == '>' && At(m_nCursor - 1) == '-' && At(m_nCursor - 2) == '-';
}

bool CXmlPack::IsCharEnd(char ch) { return IsBlank(ch) || ch == '/' || ch == '>'; }

void CXmlPack::MakeToken(char ch) {
  if (m_nState == Comment) {
    if (IsComment_End()) m_nState = m_nSavedState;
    return;
  }
  if (m_nState == Quoted) {
    // A value may begin with further references: each is expanded in turn.
    while (ch == '$' && ReplaceMacro(m_nCursor)) {
      m_bTrailNext = false;
      if (m_nError) return;
      m_nCursor = m_nFloor;
      ch = At(m_nFloor);
    }
    if (m_nCursor >= static_cast<std::ptrdiff_t>(m_buffer.size())) return;
    if (ch == m_chQuote) {
      m_bTrailNext = false;
      m_nState = ValueDone;
      SetElement();
      if (!m_nError) m_nState = Separator;
      return;
    }
    if (m_bTrailNext) {
      // The second byte of a Shift-JIS character: 0x5C there is half of
      // the character (as in 表, ソ, 能), never the start of an escape. The
      // writers double every backslash byte, that one too, so a backslash
      // right after it is that doubling and is dropped, as the escape of a
      // doubled backslash always was.
      m_bTrailNext = false;
      if (ch == '\\' && At(m_nCursor + 1) == '\\') ++m_nCursor;
      SetToken(ch);
      return;
    }
    m_bTrailNext = platform::IsSjisLeadByte(static_cast<unsigned char>(ch));
    SetToken(CheckEscapeChar(ch));
    return;
  }
  switch (ch) {
    case '\n':
      ++m_nLine;
      m_nColumn = 1;
      [[fallthrough]];
    case '\t':
    case '\r':
    case ' ':
      SetElement();
      m_nState = Separator;
      return;
    case '"':
    case '\'':
      m_chQuote = ch;
      m_bTrailNext = false;
      m_nState = Quoted;
      return;
    case '$':
      if (ReplaceMacro(m_nCursor)) {
        m_nCursor = m_nFloor - 1;
        return;
      }
      SetToken(ch);
      return;
    case '/':
      if (m_nState == TagOpen) {
        if (m_pCurrent) m_pCurrent->SetNodeState(CXmlNode::kEndTag);
        return;
      }
      SetElement();
      SetRemainKey();
      if (m_pCurrent) m_pCurrent->SetNodeState(CXmlNode::kFinished);
      // The name or word before the slash is complete; the '>' that follows
      // must not take it again.
      m_nState = Separator;
      return;
    case '<':
      if (IsComment_Start()) {
        m_nSavedState = m_nState;
        m_nState = Comment;
        return;
      }
      SetDataKey();
      m_nState = TagOpen;
      CreateNode();
      if (m_pCurrent) m_pCurrent->SetNodeState(CXmlNode::kOpen);
      return;
    case '=':
      SetElement();
      m_nState = AfterEquals;
      return;
    case '>':
      SetElement();
      SetRemainKey();
      m_nState = Content;
      LinkNode(m_pCurrent);
      return;
    default:
      SetToken(ch);
  }
}

void CXmlPack::SetToken(char ch) {
  if (m_strToken.empty() && m_nState != Quoted) {
    if (m_nState == TagOpen) {
      m_nState = TagName;
    } else if (m_nState == AfterEquals) {
      m_strErrContext = RestOfLine();
      m_nError = ErrNoValue;
    } else {
      m_nState = Word;
    }
  }
  m_strToken += ch;
}

void CXmlPack::SetElement() {
  switch (m_nState) {
    case TagName:
      if (m_pCurrent && !m_strToken.empty()) m_pCurrent->SetTagName(m_strToken);
      break;
    case Word:
      if (!m_strToken.empty()) Push(m_strToken);
      break;
    case ValueDone: {
      const std::string key = Pop();
      if (key.empty()) {
        m_strErrContext = RestOfLine();
        m_nError = ErrNoKey;
        return;
      }
      if (m_pCurrent) m_pCurrent->AddParam({key, m_strToken});
      SetRemainKey();
      m_chQuote = 0;
      break;
    }
    default:
      break;
  }
  m_strToken.clear();
}

void CXmlPack::SetRemainKey() {
  if (!m_pCurrent) return;
  for (std::string key = Pop(); !key.empty(); key = Pop()) m_pCurrent->AddKey(key);
}

std::string CXmlPack::Pop() {
  if (m_arrKeyStack.empty()) return {};
  std::string key = std::move(m_arrKeyStack.back());
  m_arrKeyStack.pop_back();
  return key;
}

CXmlNode* CXmlPack::Pop_Node() {
  if (m_arrNodeStack.empty()) return nullptr;
  CXmlNode* node = m_arrNodeStack.back();
  m_arrNodeStack.pop_back();
  return node;
}

void CXmlPack::Pop_Macro() {
  if (!m_arrMacro.empty()) m_arrMacro.pop_back();
}

void CXmlPack::CreateNode() {
  if (m_pCurrent) {
    SetError(ErrSyntax, m_pCurrent);
    delete m_pCurrent;
    m_pCurrent = nullptr;
    return;
  }
  m_pCurrent = new CXmlNode(m_strFileName);
  m_pCurrent->SetPosition(m_nLine, m_nColumn);
}

void CXmlPack::LinkNode(CXmlNode* node) {
  if (!node) return;
  const std::string tag = node->GetTagName();
  if (SameFolded(tag, "macro"))
    SetMacroNode(node, 0);
  else if (SameFolded(tag, "Replace"))
    SetMacroNode(node, 1);
  else if (SameFolded(tag, "define"))
    SetMacroNode(node, 2);
  else if (SameFolded(tag, "import"))
    LoadLib(node);
  else
    SetXmlNode(node);
}

void CXmlPack::SetXmlNode(CXmlNode* node) {
  if (node->GetNodeState() == CXmlNode::kEndTag) {
    CXmlNode* open = Pop_Node();
    if (!open) {
      SetError(ErrNoEndTag, nullptr);
      delete node;
      m_pCurrent = nullptr;
      return;
    }
    if (!SameFolded(open->GetTagName(), node->GetTagName())) SetError(ErrNoEndTag, open);
    delete node;
    open->SetNodeState(CXmlNode::kFinished);
    node = open;
  } else if (!m_pLast) {
    m_pRoot = node;
    if (node->GetNodeState() == CXmlNode::kOpen) Push_Node(node);
  } else {
    if (node->GetNodeState() == CXmlNode::kOpen) Push_Node(node);
    if (m_pLast->GetNodeState() == CXmlNode::kOpen)
      m_pLast->SetChildNode(node);
    else
      m_pLast->SetNextNode(node);
  }
  if (!m_strPendingName.empty()) {
    if (!node->SetParam("name", m_strPendingName)) node->AddParam({"Name", m_strPendingName});
    m_strPendingName.clear();
  }
  m_pCurrent = nullptr;
  m_pLast = node;
}

void CXmlPack::SetMacroNode(CXmlNode* node, int kind) {
  if (kind == 2) {
    if (CMacro* top = Peek_Macro()) top->InsertItem(node->GetParam("Key"), node->GetParam("Value"));
  } else if (node->GetNodeState() == CXmlNode::kEndTag) {
    Pop_Macro();
  } else {
    m_arrMacro.emplace_back(kind);
  }
  delete node;
  m_pCurrent = nullptr;
}

std::string CXmlPack::GetMacroValue(const std::string& name) const {
  std::ptrdiff_t top = static_cast<std::ptrdiff_t>(m_arrMacro.size()) - 1;
  while (top >= 0 && m_arrMacro[top].GetKind() != 0) --top;
  if (top < 0) return {};
  for (std::ptrdiff_t i = 0; i < top; ++i) {
    if (m_arrMacro[i].GetKind() != 1) continue;
    std::string value = m_arrMacro[i].GetValue(name);
    if (!value.empty()) return value;
  }
  return m_arrMacro[top].GetValue(name);
}

bool CXmlPack::SpliceBuffer(std::ptrdiff_t from, const std::string& head, std::ptrdiff_t tailAt) {
  // An expansion is nested in an earlier one while it starts inside the
  // text that one produced, that is before the text that followed it.
  const size_t remaining = m_buffer.size() - from;
  while (!m_arrExpandTail.empty() && m_arrExpandTail.back() >= remaining) m_arrExpandTail.pop_back();
  if (static_cast<int>(m_arrExpandTail.size()) >= kMaxExpandDepth) {
    SetError(ErrSyntax, nullptr);
    return false;
  }
  m_arrExpandTail.push_back(m_buffer.size() - static_cast<size_t>(tailAt));
  // The new text goes just before the tail, over text already read, so an
  // expansion costs its own length, not the length of all that follows it.
  // Only when the room before the tail is too small is the buffer made anew,
  // with room in front of it as large as the text: a file of many
  // references reads in linear time.
  const auto length = static_cast<std::ptrdiff_t>(head.size());
  if (tailAt >= length) {
    m_nFloor = tailAt - length;
    m_buffer.replace(static_cast<size_t>(m_nFloor), head.size(), head);
    return true;
  }
  const size_t room = m_buffer.size() - static_cast<size_t>(tailAt) + head.size() + 64;
  std::string fresh;
  fresh.reserve(room + m_buffer.size());
  fresh.assign(room, ' ');
  fresh += head;
  fresh.append(m_buffer, static_cast<size_t>(tailAt), std::string::npos);
  m_buffer.swap(fresh);
  m_nFloor = static_cast<std::ptrdiff_t>(room);
  return true;
}

bool CXmlPack::ReplaceMacro(std::ptrdiff_t at) {
  std::ptrdiff_t end = at + 1;
  while (end < static_cast<std::ptrdiff_t>(m_buffer.size()) && m_buffer[end] != '$' && !IsBlank(m_buffer[end])) ++end;
  if (At(end) != '$') return false;
  const std::string name = m_buffer.substr(at + 1, end - at - 1);
  m_nCursor = at;
  // On a too deep nesting the reference stays and the parse stops on the
  // error that SpliceBuffer set.
  SpliceBuffer(at, GetMacroValue(name), end + 1);
  return true;
}

void CXmlPack::LoadLib(CXmlNode* node) {
  const std::string path = node->GetParam("path");
  const std::string name = node->GetParam("name");
  delete node;
  m_pCurrent = nullptr;
  m_strPendingName = name;
  std::string text;
  if (!kvc::IsPathInside(path) || !LoadFile(GetModuleFilePath() + path, text)) return;
  if (SpliceBuffer(m_nCursor, text, m_nCursor + 1)) m_nCursor = m_nFloor - 1;
}

char CXmlPack::CheckEscapeChar(char ch) {
  if (ch != '\\') return ch;
  const char next = At(m_nCursor + 1);
  if (m_nCursor > m_nFloor && At(m_nCursor - 1) == '\\') {
    // After a backslash only a dollar sign is escaped; any other
    // backslash stands for itself.
    if (next != '$') return ch;
    ++m_nCursor;
    return next;
  }
  char out;
  switch (next) {
    case '"':
    case '\'':
    case '\\':
    case '$':
      out = next;
      break;
    case 'n':
      out = '\n';
      break;
    case 'r':
      out = '\r';
      break;
    case 't':
      out = '\t';
      break;
    default:
      return ch;
  }
  ++m_nCursor;
  return out;
}

void CXmlPack::SetError(int code, CXmlNode* node) {
  if (node) {
    m_nLine = node->GetLine();
    m_nColumn = node->GetColumn();
    m_strErrContext = node->GetTagName();
  } else {
    m_strErrContext = RestOfLine();
  }
  m_nError = code;
}

void CXmlPack::ReportError() {
  char head[64];
  std::snprintf(head, sizeof head, "\nLine : %d, Column : %d\n\n", m_nLine, m_nColumn);
  m_strReport = m_strFileName + head + ErrorText(m_nError);
  if (!m_strErrContext.empty()) m_strReport += " --> " + m_strErrContext;
}

CXmlNode* CXmlPack::SearchNode(const std::string& tag) { return m_pRoot ? m_pRoot->FindKeyNode(tag) : nullptr; }

CXmlNode* CXmlPack::FindNodeByName(const std::string& name, CXmlNode* node) {
  // An empty name would match every element without a name.
  if (name.empty()) return nullptr;
  return SearchOrder(
      node, [&](CXmlNode* n) { return SameFolded(n->GetParam("Name"), name); },
      [](CXmlNode* n) { return !SameFolded(n->GetTagName(), "gate"); });
}

void CXmlPack::Restore(CXmlNode* saved, CXmlNode* target) {
  if (!saved) return;
  CXmlNode* list = target ? target->GetChildNode() : (m_pRoot ? m_pRoot->GetChildNode() : nullptr);
  if (!list) return;
  for (CXmlNode* item = saved->GetChildNode(); item; item = item->GetNextNode()) {
    const std::string tag = item->GetTagName();
    if (SameFolded(tag, "item")) {
      std::string key, value;
      for (const st_Property& p : item->GetParamArr()) {
        if (SameFolded(p.key, "control")) continue;
        key = p.key;
        value = p.value;
      }
      CXmlNode* found = FindNodeByName(item->GetParam("control"), list);
      if (found && !found->SetParam(key, value) && !key.empty()) found->AddParam({key, value});
    } else if (SameFolded(tag, "save")) {
      if (CXmlNode* found = FindNodeByName(item->GetParam("Control"), list)) Restore(item, found);
    }
  }
}

std::string GetModuleFilePath() {
  std::string folder = platform::ModuleFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

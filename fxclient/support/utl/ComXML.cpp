/*
 * Parses a small XML dialect byte by byte into a tree of nodes linked by first child and next
 * sibling, and searches that tree. parse feeds each byte to step, whose state decides whether it
 * extends a token, ends one or closes a tag. A tag is built in pending_ and moves into the tree at
 * its '>', where last_ and the openNodes_ stack tell where it belongs. The first error stops
 * parsing and leaves its position and context for reportError.
 */
#include "zb_utl/ComXML.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/path.h"

namespace {

bool SameNoCase(const CComStr& a, const char* b) { return a.compNoCase(CComStr(b)) == 0; }

const char* ErrorText(int code) {
  switch (code) {
    case CComXML::kNotFoundKey:
      return "[ not found key ]";
    case CComXML::kNotFoundValue:
      return "[ not found value ]";
    case CComXML::kNotFoundEndTag:
      return "[ not found end tag ]";
    case CComXML::kSyntaxError:
      return "[ syntex error ]";
    default:
      return "";
  }
}

// The search order of the tree: a node, then everything from its next
// sibling on, then its children. Walked with a stack of our own, since a
// damaged or hostile file can nest or chain far deeper than the call stack.
template <class Match, class Enter>
CComNode* Search(CComNode* from, Match match, Enter enter) {
  std::vector<CComNode*> pending{from};
  while (!pending.empty()) {
    CComNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    if (match(node)) return node;
    // The sibling is pushed last and so popped first. If A has children B and C, and B has child
    // D, the visit runs A, B, C, D. When `enter` refuses a node, only its children are skipped;
    // its siblings are still searched.
    if (enter(node)) pending.push_back(node->getChildNode());
    pending.push_back(node->getNextNode());
  }
  return nullptr;
}

}  // namespace

// ---- CComNode ----

CComNode::CComNode(const char* fileName) : fileName_(fileName) {}

// A node owns its first child and its next sibling, so deleting one also deletes the siblings
// after it and everything below them.
CComNode::~CComNode() { resetMemory(); }

void CComNode::resetMemory() {
  // Unlinks before deleting, so each destructor sees no links and the
  // whole subtree goes without recursion.
  std::vector<CComNode*> doomed;
  if (child_) doomed.push_back(child_);
  if (next_) doomed.push_back(next_);
  child_ = next_ = nullptr;
  while (!doomed.empty()) {
    CComNode* node = doomed.back();
    doomed.pop_back();
    if (node->child_) doomed.push_back(node->child_);
    if (node->next_) doomed.push_back(node->next_);
    node->child_ = node->next_ = nullptr;
    delete node;
  }
}

void CComNode::addKeyVal(const _ST_KEYVAL& kv) {
  if (!kv.key.isEmpty()) params_.add(kv);
}

void CComNode::addKey(const CComStr& word) { keys_.add(word); }

// Keys match without regard to case and the first of any duplicates wins. A missing key and an
// empty value both give an empty text.
CComStr CComNode::getParam(const char* key) const {
  for (int i = 0; i < params_.getSize(); ++i)
    if (SameNoCase(params_[i].key, key)) return params_[i].val;
  return CComStr();
}

// Changes an existing parameter only; an unknown key returns 0 and is not added.
int CComNode::setParam(const char* key, const char* value) {
  for (int i = 0; i < params_.getSize(); ++i) {
    if (!SameNoCase(params_[i].key, key)) continue;
    params_[i].val = value;
    return 1;
  }
  return 0;
}

int CComNode::isExistKey(const char* word) const {
  for (int i = 0; i < keys_.getSize(); ++i)
    if (SameNoCase(keys_[i], word)) return 1;
  return 0;
}

// The search starts at this node and also covers its later siblings. Unlike parameter keys, tag
// names must match in case.
CComNode* CComNode::findKeyNode(const char* tag) {
  return Search(
      this, [&](CComNode* n) { return n->tagName_ == tag; }, [](CComNode*) { return true; });
}

// getParam gives an empty text for a missing key, so an empty kv.val also matches nodes that lack
// the key.
CComNode* CComNode::findKeyNode(const char* tag, const _ST_KEYVAL& kv) {
  return Search(
      this, [&](CComNode* n) { return n->tagName_ == tag && n->getParam(kv.key()) == kv.val; },
      [](CComNode*) { return true; });
}

// ---- CComXML ----

CComXML::CComXML() = default;

CComXML::~CComXML() { removeAll(); }

// Only root_ and pending_ own nodes. last_ and openNodes_ point into the tree, so they are just
// cleared, never deleted through.
void CComXML::removeAll() {
  delete root_;
  delete pending_;
  root_ = pending_ = last_ = nullptr;
  tokens_.removeAll();
  openNodes_.removeAll();
  token_.clear();
  errorContext_.empty();
  quote_ = 0;
  start_ = pos_ = nullptr;
  state_ = commentSavedState_ = 0;
  tagNamed_ = false;
  error_ = 0;
  line_ = column_ = 1;
}

int CComXML::loadXML(const char* path) {
  removeAll();
  fileName_ = path;
  std::string text;
  // Both tests are needed: the count includes bytes behind a NUL, so a file that begins with NUL
  // has a positive count but an empty text.
  if (loadFile(path, &text) <= 0 || text.empty()) return 0;
  return parse(text.c_str());
}

int CComXML::loadFile(const char* path, std::string* text) {
  text->clear();
  FILE* file = std::fopen(platform::NativePath(path ? path : "").c_str(), "rb");
  if (!file) {
    std::printf("%s file open fail\n", path ? path : "");
    return -1;
  }
  std::printf("%s file open succeed\n", path);
  char chunk[8192];
  size_t got = 0, total = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text->append(chunk, got);
    total += got;
  }
  if (std::ferror(file)) std::printf("Read Error\n");
  if (std::fclose(file) != 0) std::printf("The file '%s' was not closed\n", path);
  // The text ends at its first NUL, as the files are read as C strings.
  text->resize(std::strlen(text->c_str()));
  return static_cast<int>(total);
}

// Does not clear an earlier tree, state or error; loadXML calls removeAll first for that. Tags
// still open at the end of the text are an error, reported at the innermost one.
int CComXML::parse(const char* text) {
  if (!text) return 0;
  start_ = pos_ = text;
  while (*pos_) {
    step(pos_);
    if (error_) return 0;  // keeps the line and column of the error
    if (!*pos_) break;     // a lead byte ended the text
    ++pos_;
    ++column_;
  }
  if (openNodes_.getSize() > 0) {
    setError(kNotFoundEndTag, openNodes_[openNodes_.getSize() - 1]);
    return 0;
  }
  return 1;
}

bool CComXML::isComment_Start(const char* at) const { return std::strncmp(at, "<!--", 4) == 0; }

// The distance from start_ is checked first so that the two bytes looked back at lie inside the
// text.
bool CComXML::isComment_End(const char* at) const {
  return *at == '>' && at - start_ >= 2 && at[-1] == '-' && at[-2] == '-';
}

// The states: 0 at the start, 1 just after '<', 2 after '>', 3 in a tag name, 4 in a bare word, 5
// after '=', 6 between tokens, 7 inside quotes, 8 at the closing quote and 9 in a comment.
// Comments and quotes are handled before the switch, so markup characters inside them have no
// effect.
void CComXML::step(const char* at) {
  char c = *at;
  if (state_ == 9) {
    if (isComment_End(at)) state_ = commentSavedState_;
    return;
  }
  if (state_ == 7) return handleQuoted(at);
  switch (c) {
    case '\t':
    case '\r':
    case ' ':
      setToken();
      state_ = 6;
      return;
    case '\n':
      ++line_;
      column_ = 0;  // the byte after the line feed is column 1
      setToken();
      state_ = 6;
      return;
    case '"':
    case '\'':
      quote_ = c;
      state_ = 7;
      return;
    case '/':
      // Directly after '<' the slash marks an end tag, and state 1 stays so that the name can
      // follow. Anywhere else it completes the tag, as in `<a/>`.
      if (state_ == 1) {
        if (pending_) pending_->setNodeState(CComNode::kEndTag);
        return;
      }
      setToken();
      setRemainKey();
      if (pending_) pending_->setNodeState(CComNode::kComplete);
      state_ = 6;
      return;
    case '<':
      if (isComment_Start(at)) {
        // The interrupted state is resumed after the comment and token_ is left alone, so `ab<!--
        // x -->cd` reads as the one word "abcd".
        commentSavedState_ = state_;
        state_ = 9;
        return;
      }
      setDataKey();
      token_.clear();
      state_ = 1;
      createNode();
      return;
    case '=':
      setToken();
      if (!error_) state_ = 5;
      return;
    case '>':
      // The order matters: the last word must reach tokens_ before setRemainKey hands the words to
      // the tag, and both need pending_, which setXmlNode clears.
      setToken();
      setRemainKey();
      state_ = 2;
      setXmlNode();
      return;
    default:
      appendToken(c);
  }
}

void CComXML::handleQuoted(const char* at) {
  char c = *at;
  if (c == quote_) {
    state_ = 8;
    setToken();
    if (!error_) state_ = 6;
    return;
  }
  if (static_cast<unsigned char>(c) & 0x80) {
    // Lead byte of a double-byte character: its trail byte may be '\\' or
    // a quote and is taken as it is.
    token_ += c;
    // With no trail byte left, pos_ stays on the lead byte, so parse's own advance lands on the
    // terminating NUL and not behind it.
    if (!at[1]) return;
    token_ += at[1];
    ++pos_;
    ++column_;
    return;
  }
  // A backslash that another one escaped is consumed with it, so a run of
  // escaped backslashes reads back as written: "\\\\" is two.
  if (c == '\\') {
    char escaped = 0;
    switch (at[1]) {
      case '"':
        escaped = '"';
        break;
      case '\'':
        escaped = '\'';
        break;
      case '\\':
        escaped = '\\';
        break;
      case 'n':
        escaped = '\n';
        break;
      case 'r':
        escaped = '\r';
        break;
      case 't':
        escaped = '\t';
        break;
      default:
        break;
    }
    // An unknown escape is not consumed: `\q` keeps its backslash and the q is read as an ordinary
    // character.
    if (escaped) {
      token_ += escaped;
      ++pos_;
      return;
    }
  }
  token_ += c;
}

void CComXML::appendToken(char c) {
  if (token_.empty()) {
    if (state_ == 1) {
      state_ = 3;
    } else if (state_ == 5) {
      // A bare character straight after '=' is an error, since values must be quoted.
      setError(kNotFoundValue, nullptr);
      return;
    } else {
      state_ = 4;
    }
  }
  token_ += c;
}

void CComXML::setToken() {
  switch (state_) {
    case 3:
      if (pending_ && !tagNamed_) {
        pending_->setTagName(token_);
        tagNamed_ = true;
      }
      state_ = 6;
      break;
    case 4:
      if (!token_.empty()) tokens_.add(token_);
      break;
    case 8: {
      // The key is the last word waiting in tokens_, which is why blanks around '=' do no harm. A
      // quoted text with no word before it, as in `<a "x">`, has no key.
      if (tokens_.getSize() == 0) {
        setError(kNotFoundKey, nullptr);
        return;
      }
      _ST_KEYVAL kv{tokens_[tokens_.getSize() - 1], token_};
      tokens_.setSize(tokens_.getSize() - 1);
      if (pending_) {
        pending_->addKeyVal(kv);
        setRemainKey();
      }
      quote_ = 0;
      break;
    }
    default:
      break;
  }
  token_.clear();
}

// Takes words from the end, so `<a x y>` adds y before x.
void CComXML::setRemainKey() {
  if (!pending_) return;
  while (tokens_.getSize() > 0) {
    pending_->addKey(tokens_[tokens_.getSize() - 1]);
    tokens_.setSize(tokens_.getSize() - 1);
  }
}

void CComXML::createNode() {
  if (pending_) {
    // A second '<' arrived before the '>' of the previous tag. setError reads the position and
    // name from pending_, so it must run before the delete.
    setError(kSyntaxError, pending_);
    delete pending_;
    pending_ = nullptr;
    return;
  }
  pending_ = new CComNode(fileName_());
  pending_->setNodeState(CComNode::kOpen);
  pending_->setPosition(line_, column_);
  tagNamed_ = false;
}

// An open last_ takes the new node as its child, a complete one as its next sibling. In
// `<a><b/><c></c></a>`, b becomes the child of a, and c the sibling of b. An end tag adds no node:
// it completes the innermost open node and makes it last_, so what follows becomes that node's
// sibling.
void CComXML::setXmlNode() {
  CComNode* node = pending_;
  if (!node) return;
  pending_ = nullptr;
  tagNamed_ = false;
  if (!last_) {
    // The first tag read is the root, even an end tag.
    root_ = node;
    if (node->getNodeState() == CComNode::kOpen) openNodes_.add(node);
    last_ = node;
    return;
  }
  if (node->getNodeState() == CComNode::kEndTag) {
    CComNode* open = nullptr;
    if (openNodes_.getSize() > 0) {
      open = openNodes_[openNodes_.getSize() - 1];
      openNodes_.setSize(openNodes_.getSize() - 1);
    }
    bool matches = open && open->getTagName().compNoCase(node->getTagName()) == 0;
    delete node;
    if (!matches) {
      // On a wrong name the error points at the open tag; with nothing open, `open` is null and
      // the text at the end tag is quoted instead.
      setError(kNotFoundEndTag, open);
      return;
    }
    open->setNodeState(CComNode::kComplete);
    last_ = open;
    return;
  }
  if (last_->getNodeState() == CComNode::kOpen)
    last_->setChildNode(node);
  else
    last_->setNextNode(node);
  if (node->getNodeState() == CComNode::kOpen) openNodes_.add(node);
  last_ = node;
}

void CComXML::setError(int code, CComNode* node) {
  if (node) {
    line_ = node->getLine();
    column_ = node->getColumn();
    errorContext_ = node->getTagName();
  } else if (pos_) {
    const char* end = std::strchr(pos_, '\n');
    // Copies the rest of the line, because the buffer loadXML parses from is gone when reportError
    // runs.
    errorContext_ = end ? std::string(pos_, static_cast<size_t>(end - pos_)) : std::string(pos_);
  }
  error_ = code;
}

std::string CComXML::reportError() const {
  if (!error_) return "";
  char head[64];
  std::snprintf(head, sizeof head, "\nLine : %d, Column : %d\n\n", line_, column_);
  std::string report = std::string(fileName_()) + head + ErrorText(error_);
  if (!errorContext_.isEmpty()) report += std::string(" --> ") + errorContext_();
  return report;
}

// Nodes below a "gate" tag are not searched, though the gate itself can match. An empty name
// matches the first visited node without a Name value.
CComNode* CComXML::findNodeByName(const char* name, CComNode* node) {
  return Search(
      node, [&](CComNode* n) { return n->getParam("Name").compNoCase(CComStr(name)) == 0; },
      [](CComNode* n) { return n->getTagName().compNoCase(CComStr("gate")) != 0; });
}

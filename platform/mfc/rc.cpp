// The resource-script reader and the current resource module.
#include "platform/mfc/rc.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/mfc/styles.h"
#include "platform/resource.h"
#include "platform/sjis.h"

namespace platform::mfc {
namespace {

// One lexical unit of a script. Which field counts depends on `kind`: `number` for Number, `text`
// for the others, while End carries just the line, for error messages.
struct Token {
  enum Kind { End, Name, Number, Text, Punct } kind = End;
  std::string text;  // names and punctuation as written; texts unescaped (UTF-8)
  long number = 0;
  int line = 0;
};

// Thrown by the parser at the first thing it can't read, and caught in ParseResourceScript, so a
// single error ends the reading of that script.
struct ParseError {
  int line;
  std::string what;
};

// Names a script may use without defining them. The map is built on the first call and is not
// freed, so references to its values hold until the process ends.
const std::map<std::string, long>& BuiltInNames() {
  static const auto* names = [] {
    auto* m = new std::map<std::string, long>;
// Enters each constant of the lists under the very spelling it has in the code, so these look-ups,
// unlike keywords, are case-sensitive.
#define QN_NAME(name, value) (*m)[#name] = static_cast<long>(value);
    QN_STYLE_LIST(QN_NAME)
    QN_VKEY_LIST(QN_NAME)
    QN_ID_LIST(QN_NAME)
#undef QN_NAME
    (*m)["LANG_NEUTRAL"] = LANG_NEUTRAL;
    (*m)["LANG_ENGLISH"] = LANG_ENGLISH;
    (*m)["LANG_JAPANESE"] = LANG_JAPANESE;
    (*m)["LANG_KOREAN"] = LANG_KOREAN;
    (*m)["SUBLANG_KOREAN"] = 0x01;
    (*m)["SUBLANG_NEUTRAL"] = SUBLANG_NEUTRAL;
    (*m)["SUBLANG_DEFAULT"] = SUBLANG_DEFAULT;
    (*m)["SUBLANG_ENGLISH_US"] = 0x01;
    (*m)["SUBLANG_JAPANESE_JAPAN"] = 0x01;
    return m;
  }();
  return *names;
}

// Turns the script's text into tokens in one pass, with i_ as the read position. It holds a view
// and no copy, so the source text must outlive Run.
class Lexer {
 public:
  explicit Lexer(std::string_view src) : s_(src) {}

  // Collects the tokens and enters each #define into `defines` on the way. The list is closed by
  // an End token, which the parser's Peek relies on: there is at least one token, even for an
  // empty script.
  std::vector<Token> Run(std::map<std::string, long>& defines) {
    std::vector<Token> out;
    bool lineStart = true;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
        lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
        continue;
      }
      if (s_.compare(i_, 2, "//") == 0) {
        SkipLine();
        continue;
      }
      if (s_.compare(i_, 2, "/*") == 0) {
        // An unclosed comment swallows the rest of the script. The newlines inside are counted
        // here because the jump over the comment bypasses the counting above.
        size_t end = s_.find("*/", i_ + 2);
        for (size_t k = i_; k < (end == std::string::npos ? s_.size() : end); ++k)
          if (s_[k] == '\n') ++line_;
        i_ = end == std::string::npos ? s_.size() : end + 2;
        continue;
      }
      // A '#' starts a directive when nothing but blanks or comments stands before it on its line;
      // elsewhere it becomes an ordinary punctuation token.
      if (c == '#' && lineStart) {
        Directive(defines);
        continue;
      }
      lineStart = false;
      out.push_back(Next());
    }
    out.push_back(Token{Token::End, "", 0, line_});
    return out;
  }

 private:
  void SkipLine() {
    while (i_ < s_.size() && s_[i_] != '\n') ++i_;
  }

  // "#define NAME value" enters a name; other directives are skipped.
  void Directive(std::map<std::string, long>& defines) {
    size_t end = s_.find('\n', i_);
    std::string line(s_.substr(i_, end == std::string::npos ? std::string::npos : end - i_));
    // Stops on the newline rather than after it, so that Run counts the line and sees a new line
    // start.
    SkipLine();
    char name[256];
    char value[256];
    // Both a name and a value are needed: a #define without a value enters nothing. The width 255
    // leaves room in each buffer for the terminating zero.
    if (std::sscanf(line.c_str(), " # define %255s %255[^\n]", name, value) != 2) return;
    std::string v = value;
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r' || v.back() == '\t')) v.pop_back();
    // Blanks left in front of a cut comment do no harm, as the filter below drops them.
    if (auto slash = v.find("//"); slash != std::string::npos) v.resize(slash);
    // Values: a number, (-1), or a name known before.
    std::string digits;
    // Parentheses and the suffixes L and U go, so that strtol sees a bare number: "(-1)" becomes
    // "-1" and "0x10L" becomes "0x10", which is 16.
    for (char ch : v)
      if (ch != '(' && ch != ')' && ch != ' ' && ch != 'L' && ch != 'l' && ch != 'U' && ch != 'u') digits += ch;
    char* rest = nullptr;
    long n = std::strtol(digits.c_str(), &rest, 0);
    // The whole text must be a number. Emptiness is tested apart because strtol also stops at the
    // terminating zero of an empty text, which would define the name as 0.
    if (rest && *rest == 0 && !digits.empty()) {
      defines[name] = n;
    } else if (auto it = defines.find(digits); it != defines.end()) {
      defines[name] = it->second;
    } else if (auto b = BuiltInNames().find(digits); b != BuiltInNames().end()) {
      defines[name] = b->second;
    }
  }

  // Reads one token at i_, which must not stand on a blank or a comment. Each branch consumes at
  // least one character, so Run's loop moves on.
  Token Next() {
    Token t;
    t.line = line_;
    char c = s_[i_];
    if (c == '"') {
      t.kind = Token::Text;
      ++i_;
      while (i_ < s_.size()) {
        char ch = s_[i_++];
        if (ch == '"') {
          // A doubled quote inside a text stands for one quote: "a""b" gives a"b. A single one
          // ends the text.
          if (i_ < s_.size() && s_[i_] == '"') {
            t.text += '"';
            ++i_;
            continue;
          }
          break;
        }
        if (ch == '\\' && i_ < s_.size()) {
          char e = s_[i_++];
          t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'a' ? '\b' : e == '0' ? '\0' : e;
          continue;
        }
        // A text may run over several lines. The newline stays in it and is counted, while the
        // token keeps the line it began on.
        if (ch == '\n') ++line_;
        t.text += ch;
      }
      return t;
    }
    if ((c >= '0' && c <= '9')) {
      t.kind = Token::Number;
      char* end = nullptr;
      // Base 0 reads 0x1F as 31 and 010 as octal 8. The copy gives strtol a zero-terminated piece,
      // which a string_view doesn't guarantee.
      t.number = std::strtol(std::string(s_.substr(i_, 24)).c_str(), &end, 0);
      size_t used = 0;
      while (i_ + used < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_ + used])))) ++used;
      // Steps over the whole run of letters and digits, so a suffix goes with its number: 100L
      // gives 100 and no stray name L.
      i_ += used;
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Token::Name;
      while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) t.text += s_[i_++];
      return t;
    }
    t.kind = Token::Punct;
    t.text = std::string(1, c);
    ++i_;
    return t;
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
};

// Keywords match in any case, but just as names: a quoted "BEGIN" is a text and opens no block.
bool Is(const Token& t, const char* name) { return t.kind == Token::Name && ::strcasecmp(t.text.c_str(), name) == 0; }
bool IsPunct(const Token& t, char c) { return t.kind == Token::Punct && t.text[0] == c; }

// Texts of Korean resources are CP949 bytes, all others Shift-JIS.
CString Bytes(const std::string& utf8, LANGID lang) {
  return CString(PRIMARYLANGID(lang) == LANG_KOREAN ? Utf8ToCp949(utf8) : Utf8ToSjis(utf8));
}

// A control statement whose keyword implies its window class. `textFirst` tells whether a text
// precedes the id, and `style` is added to WS_CHILD | WS_VISIBLE before the script's own style is
// applied.
struct ControlKind {
  const char* keyword;
  bool textFirst;
  const char* className;
  DWORD style;
};

const ControlKind kControls[] = {
    {"LTEXT", true, "Static", SS_LEFT | WS_GROUP},
    {"CTEXT", true, "Static", SS_CENTER | WS_GROUP},
    {"RTEXT", true, "Static", SS_RIGHT | WS_GROUP},
    {"ICON", true, "Static", SS_ICON},
    {"PUSHBUTTON", true, "Button", BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", true, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"GROUPBOX", true, "Button", BS_GROUPBOX},
    {"CHECKBOX", true, "Button", BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", true, "Button", BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", true, "Button", BS_RADIOBUTTON},
    {"AUTORADIOBUTTON", true, "Button", BS_AUTORADIOBUTTON},
    {"STATE3", true, "Button", BS_3STATE | WS_TABSTOP},
    {"AUTO3STATE", true, "Button", BS_AUTO3STATE | WS_TABSTOP},
    {"EDITTEXT", false, "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", false, "ComboBox", CBS_SIMPLE | WS_TABSTOP},
    {"LISTBOX", false, "ListBox", LBS_NOTIFY | WS_BORDER},
    {"SCROLLBAR", false, "ScrollBar", SBS_HORZ},
};

// A recursive-descent reader: each method starts at the token k_, consumes what it understands and
// leaves k_ on the next one. Results go into the caller's ModuleResources, whose `defines` the
// lexer has already filled. lang_ is the language in force at this point of the script.
class Parser {
 public:
  Parser(std::vector<Token> tokens, ModuleResources& out) : t_(std::move(tokens)), out_(out) {}

  void Run() {
    while (Peek().kind != Token::End) Statement();
  }

 private:
  // The index is held at the last token, which is End, so looking beyond the end keeps giving End
  // instead of leaving the vector.
  const Token& Peek(size_t ahead = 0) const { return t_[std::min(k_ + ahead, t_.size() - 1)]; }
  // Doesn't step past End, so a loop that skips tokens must test for End itself. The reference
  // stays good over later calls, since t_ is not changed while parsing.
  const Token& Take() {
    const Token& t = Peek();
    if (k_ < t_.size() - 1) ++k_;
    return t;
  }
  // Reports the line of the token about to be read. Where the offending token has been taken
  // already, the callers throw ParseError with that token's own line instead.
  [[noreturn]] void Fail(const std::string& what) const { throw ParseError{Peek().line, what}; }
  void Expect(char c) {
    if (!IsPunct(Peek(), c)) Fail(std::string("expected '") + c + "'");
    Take();
  }
  bool Accept(char c) {
    if (!IsPunct(Peek(), c)) return false;
    Take();
    return true;
  }
  bool AtBegin() const { return Is(Peek(), "BEGIN") || IsPunct(Peek(), '{'); }
  bool AtEnd() const { return Is(Peek(), "END") || IsPunct(Peek(), '}'); }
  void Begin() {
    if (!AtBegin()) Fail("expected BEGIN");
    Take();
  }
  // Consumes the END when there is one. Failing at the end of the script is what stops the `while
  // (!EndOfBlock())` loops on a block that is never closed.
  bool EndOfBlock() {
    if (Peek().kind == Token::End) Fail("missing END");
    if (!AtEnd()) return false;
    Take();
    return true;
  }

  // The script's own definitions go before the built-in ones, so a script can redefine a built-in
  // name for itself.
  long NameValue(const Token& t) const {
    if (auto it = out_.defines.find(t.text); it != out_.defines.end()) return it->second;
    if (auto it = BuiltInNames().find(t.text); it != BuiltInNames().end()) return it->second;
    throw ParseError{t.line, "unknown name " + t.text};
  }

  // A sign is a token of its own, so -1 arrives as '-' and 1 and is negated here. Signs nest, and
  // parentheses lead back to Expression.
  long Primary() {
    if (Accept('(')) {
      long v = Expression();
      Expect(')');
      return v;
    }
    if (Accept('-')) return -Primary();
    if (Accept('~')) return ~Primary();
    const Token& t = Take();
    if (t.kind == Token::Number) return t.number;
    if (t.kind == Token::Name) return NameValue(t);
    throw ParseError{t.line, "expected a number"};
  }

  // The operators have equal rank and apply from left to right, unlike in C: 1 | 1 + 1 gives (1 |
  // 1) + 1 = 2, where C gives 3. Parentheses change the order.
  long Expression() {
    long v = Primary();
    for (;;) {
      if (Accept('|')) v |= Primary();
      else if (Accept('+')) v += Primary();
      else if (Accept('-')) v -= Primary();
      else if (Accept('&')) v &= Primary();
      else return v;
    }
  }

  // A style: bits to set and bits that NOT clears from a default.
  void Style(DWORD& style) {
    bool first = true;
    do {
      if (Is(Peek(), "NOT")) {
        Take();
        style &= ~static_cast<DWORD>(Primary());
      } else {
        // Takes a Primary and not an Expression, which would swallow the following '|' and then
        // meet NOT as an unknown name. Starting from WS_CHILD | WS_VISIBLE, "NOT WS_VISIBLE |
        // WS_TABSTOP" leaves WS_CHILD | WS_TABSTOP.
        style |= static_cast<DWORD>(Primary());
      }
      (void)first;
      first = false;
    } while (Accept('|'));
  }

  // A quoted text is converted by the language in force when it is read. Numbers and bare names
  // are kept as their characters and are not looked up.
  CString TextArg() {
    const Token& t = Take();
    if (t.kind == Token::Text) return Bytes(t.text, lang_);
    if (t.kind == Token::Number) return CString(std::to_string(t.number));  // ICON 101, ...
    if (t.kind == Token::Name) return CString(t.text);
    throw ParseError{t.line, "expected a text"};
  }

  int Id(const Token& t) {
    if (t.kind == Token::Number) return static_cast<int>(t.number);
    if (t.kind == Token::Name) return static_cast<int>(NameValue(t));
    throw ParseError{t.line, "expected a resource id"};
  }

  // One top-level statement. LANGUAGE and STRINGTABLE come without an id and are tested first; the
  // rest begin with an id followed by the type.
  void Statement() {
    if (Is(Peek(), "LANGUAGE")) {
      Take();
      Language();
      return;
    }
    if (Is(Peek(), "STRINGTABLE")) {
      Take();
      StringTable();
      return;
    }
    const Token& idToken = Take();
    const Token& type = Take();
    if (type.kind != Token::Name) throw ParseError{type.line, "expected a resource type"};
    // The id is resolved just for the types handled here, so a resource of another type may have a
    // name that no #define gives a number.
    if (Is(type, "DIALOG") || Is(type, "DIALOGEX")) return Dialog(Id(idToken));
    if (Is(type, "MENU") || Is(type, "MENUEX")) return Menu(Id(idToken));
    if (Is(type, "ACCELERATORS")) return Accelerators(Id(idToken));
    if (Is(type, "TOOLBAR")) return Toolbar(Id(idToken));
    // Binary resources named by file (BITMAP, ICON, ...) are registered
    // apart; other blocks are skipped whole.
    if (Peek().kind == Token::Text) {
      Take();
      return;
    }
    SkipOptionsAndBlock();
  }

  // Skips to the first BEGIN and on to its matching END, counting nested blocks. Reaching the end
  // of the script before a BEGIN is no error, but inside the block it is.
  void SkipOptionsAndBlock() {
    while (!AtBegin()) {
      if (Peek().kind == Token::End) return;
      Take();
    }
    int depth = 0;
    do {
      if (AtBegin()) ++depth;
      else if (AtEnd()) --depth;
      if (Peek().kind == Token::End) Fail("missing END");
      Take();
    } while (depth > 0);
  }

  void Language() {
    long primary = Expression();
    // Without a sublanguage the default one is taken. The result holds for the statements that
    // follow, until the next LANGUAGE.
    long sub = Accept(',') ? Expression() : SUBLANG_DEFAULT;
    lang_ = MAKELANGID(static_cast<WORD>(primary), static_cast<WORD>(sub));
  }

  void StringTable() {
    LANGID lang = lang_;
    while (!AtBegin()) {
      if (Is(Peek(), "LANGUAGE")) {
        Take();
        // A LANGUAGE among the table's options applies to this table alone, so lang_ is put back
        // after Language() has set it.
        LANGID saved = lang_;
        Language();
        lang = lang_;
        lang_ = saved;
        continue;
      }
      Take();  // memory options
      // Take stays on End, so without this test a table lacking its BEGIN would loop here for
      // ever.
      if (Peek().kind == Token::End) Fail("expected BEGIN");
    }
    Begin();
    while (!EndOfBlock()) {
      UINT id = static_cast<UINT>(Expression());
      Accept(',');
      const Token& text = Take();
      if (text.kind != Token::Text) throw ParseError{text.line, "expected a text"};
      // Strings are filed by language first and id second, so the same id may exist in several
      // languages. Within one language a later entry replaces an earlier one.
      out_.strings[lang][id] = Bytes(text.text, lang);
    }
  }

  void Dialog(int id) {
    DialogTemplate d;
    d.id = id;
    d.x = static_cast<int>(Expression());
    Expect(',');
    d.y = static_cast<int>(Expression());
    Expect(',');
    d.cx = static_cast<int>(Expression());
    Expect(',');
    d.cy = static_cast<int>(Expression());
    if (Accept(',')) Expression();  // help id
    // The style of a dialog that has no STYLE statement.
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool styled = false;
    while (!AtBegin()) {
      const Token& option = Take();
      if (Is(option, "STYLE")) {
        // The first STYLE replaces the default set above; a further one adds to or clears from
        // what is there.
        if (!styled) d.style = 0;
        styled = true;
        Style(d.style);
      } else if (Is(option, "EXSTYLE")) {
        Style(d.exStyle);
      } else if (Is(option, "CAPTION")) {
        d.caption = TextArg();
        d.style |= WS_CAPTION;
      } else if (Is(option, "FONT")) {
        d.pointSize = static_cast<int>(Expression());
        Expect(',');
        d.faceName = TextArg();
        while (Accept(',')) Expression();  // weight, italic, charset
        d.style |= DS_SETFONT;
      } else if (Is(option, "MENU")) {
        d.menuId = Id(Take());
      } else if (Is(option, "CLASS")) {
        d.className = TextArg();
      } else if (Is(option, "LANGUAGE")) {
        Language();
      } else if (Is(option, "CHARACTERISTICS") || Is(option, "VERSION")) {
        Expression();
      } else {
        throw ParseError{option.line, "unknown dialog option " + option.text};
      }
    }
    d.language = lang_;
    Begin();
    while (!EndOfBlock()) d.items.push_back(Control());
    // Stored once the whole block has been read, so a dialog with an error in it leaves no
    // half-filled template. A later dialog with the same id replaces it.
    out_.dialogs[id] = std::move(d);
  }

  // Reads one control line. CONTROL names its class and has its style before the rectangle; the
  // short forms take the class from kControls and have the optional styles after it. LTEXT "Name",
  // 10, 7, 8, 40, 9 becomes a Static with id 10 at 7,8, sized 40 by 9.
  DialogItemTemplate Control() {
    const Token& keyword = Take();
    DialogItemTemplate c;
    if (Is(keyword, "CONTROL")) {
      c.text = TextArg();
      Expect(',');
      c.id = static_cast<int>(Expression());
      Expect(',');
      c.className = TextArg();
      Expect(',');
      c.style = WS_CHILD | WS_VISIBLE;
      Style(c.style);
      Expect(',');
      Rect(c);
      if (Accept(',')) Style(c.exStyle);
      return c;
    }
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : kControls)
      if (Is(keyword, k.keyword)) kind = &k;
    if (!kind) throw ParseError{keyword.line, "unknown control " + keyword.text};
    c.className = kind->className;
    c.style = WS_CHILD | WS_VISIBLE | kind->style;
    if (kind->textFirst) {
      c.text = TextArg();
      Expect(',');
    }
    c.id = static_cast<int>(Expression());
    Expect(',');
    Rect(c);
    if (Accept(',')) Style(c.style);
    if (Accept(',')) Style(c.exStyle);
    return c;
  }

  void Rect(DialogItemTemplate& c) {
    c.x = static_cast<int>(Expression());
    Expect(',');
    c.y = static_cast<int>(Expression());
    Expect(',');
    c.cx = static_cast<int>(Expression());
    Expect(',');
    c.cy = static_cast<int>(Expression());
  }

  void Menu(int id) {
    while (!AtBegin()) Take();
    out_.menus[id] = MenuItems();
  }

  // Reads one BEGIN ... END level and calls itself for each POPUP, so `children` mirrors the
  // nesting of the script.
  std::vector<MenuTemplateItem> MenuItems() {
    Begin();
    std::vector<MenuTemplateItem> items;
    while (!EndOfBlock()) {
      const Token& keyword = Take();
      MenuTemplateItem item;
      if (Is(keyword, "MENUITEM")) {
        if (Is(Peek(), "SEPARATOR")) {
          Take();
          item.flags = MF_SEPARATOR;
        } else {
          item.text = TextArg();
          if (Accept(',')) item.id = static_cast<UINT>(Expression());
          while (Accept(',')) item.flags |= MenuOption();
        }
      } else if (Is(keyword, "POPUP")) {
        item.text = TextArg();
        item.flags = MF_POPUP;
        while (Accept(',')) item.flags |= MenuOption();
        item.children = MenuItems();
      } else {
        throw ParseError{keyword.line, "expected MENUITEM or POPUP"};
      }
      items.push_back(std::move(item));
    }
    return items;
  }

  UINT MenuOption() {
    const Token& t = Take();
    if (Is(t, "GRAYED")) return MF_GRAYED;
    if (Is(t, "INACTIVE")) return MF_DISABLED;
    if (Is(t, "CHECKED")) return MF_CHECKED;
    if (Is(t, "MENUBARBREAK")) return MF_MENUBARBREAK;
    if (Is(t, "MENUBREAK")) return MF_MENUBREAK;
    if (Is(t, "HELP")) return MF_HELP;
    throw ParseError{t.line, "unknown menu option " + t.text};
  }

  void Accelerators(int id) {
    while (!AtBegin()) Take();
    Begin();
    std::vector<ACCEL> table;
    while (!EndOfBlock()) {
      ACCEL a{0, 0, 0};
      bool ascii = false;
      std::string keyText;
      if (Peek().kind == Token::Text) {
        // The text is put aside until the options are read, because its conversion to a key
        // depends on VIRTKEY.
        keyText = Take().text;
      } else {
        a.key = static_cast<WORD>(Expression());
      }
      Expect(',');
      a.cmd = static_cast<WORD>(Expression());
      while (Accept(',')) {
        const Token& t = Take();
        if (Is(t, "VIRTKEY")) a.fVirt |= FVIRTKEY;
        else if (Is(t, "ASCII")) ascii = true;
        else if (Is(t, "NOINVERT")) a.fVirt |= FNOINVERT;
        else if (Is(t, "SHIFT")) a.fVirt |= FSHIFT;
        else if (Is(t, "CONTROL")) a.fVirt |= FCONTROL;
        else if (Is(t, "ALT")) a.fVirt |= FALT;
        else throw ParseError{t.line, "unknown accelerator option " + t.text};
      }
      if (!keyText.empty()) {
        if (keyText[0] == '^' && keyText.size() == 2) {
          // "^C" means Ctrl+C as a control character: 'C' is 67 and '@' is 64, which gives 3.
          a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(keyText[1])) - '@');
        } else {
          a.key = static_cast<unsigned char>(keyText[0]);
          // Virtual key codes of letters are those of the capitals, so "a" with VIRTKEY becomes
          // 65.
          if (a.fVirt & FVIRTKEY) a.key = static_cast<WORD>(std::toupper(a.key));
        }
      }
      // Done after the loop so that ASCII wins over VIRTKEY in whichever order they stand.
      if (ascii) a.fVirt &= static_cast<BYTE>(~FVIRTKEY);
      table.push_back(a);
    }
    out_.accelerators[id] = std::move(table);
  }

  void Toolbar(int id) {
    ToolbarTemplate bar;
    bar.id = id;
    bar.width = static_cast<int>(Expression());
    Expect(',');
    bar.height = static_cast<int>(Expression());
    Begin();
    while (!EndOfBlock()) {
      const Token& t = Take();
      // A separator is kept as command 0, so the entries stay in the order of the bar.
      if (Is(t, "SEPARATOR")) bar.commands.push_back(0);
      else if (Is(t, "BUTTON")) bar.commands.push_back(static_cast<UINT>(Expression()));
      else throw ParseError{t.line, "expected BUTTON or SEPARATOR"};
    }
    out_.toolbars[id] = std::move(bar);
  }

  std::vector<Token> t_;
  size_t k_ = 0;
  ModuleResources& out_;
  LANGID lang_ = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
};

// ---- the parsed scripts of each module

struct Cached {
  // Compared by address, not by content: a script counts as changed when its registered data lies
  // elsewhere.
  std::vector<const unsigned char*> sources;  // what they were parsed from
  std::shared_ptr<const ModuleResources> resources;
  // The registry's change count when the sources were looked up: while it
  // is the same they have not changed.
  std::uint64_t changes = 0;
};

// Guards Cache() and Retired(); hold it for as long as a reference into either is in use.
std::mutex g_lock;
std::map<std::string, Cached>& Cache() {
  static auto* cache = new std::map<std::string, Cached>;
  return *cache;
}

// Takes over the cache's reference to a parse that a newer one replaces. Nothing is removed from
// it, so each reparse after a change adds to the memory held.
std::vector<std::shared_ptr<const ModuleResources>>& Retired() {
  static auto* retired = new std::vector<std::shared_ptr<const ModuleResources>>;
  return *retired;
}

// The cache's key form: module names that differ just in case share one entry. Null gives an empty
// name.
std::string UpperName(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

LANGID g_language = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

}  // namespace

// Adds to `into` and doesn't clear it, so several scripts can be read into one set. On failure it
// returns false, and what was stored before the error remains, single strings of an unfinished
// table included.
bool ParseResourceScript(std::string_view utf8, ModuleResources& into, std::string* error) {
  try {
    // The lexer goes through the whole script before parsing starts. A name may therefore be used
    // above its #define, and when it is defined twice the last value holds everywhere.
    std::vector<Token> tokens = Lexer(utf8).Run(into.defines);
    Parser(std::move(tokens), into).Run();
    return true;
  } catch (const ParseError& e) {
    if (error) *error = "line " + std::to_string(e.line) + ": " + e.what;
    return false;
  }
}

// Gives the module's parsed scripts, from the cache when the registry hasn't changed. Otherwise it
// looks the scripts up again, and parses just when their addresses differ from the cached ones.
// Null when no module is named or no script is found.
std::shared_ptr<const ModuleResources> ResourcesOf(const char* module) {
  if (!module || !*module) return nullptr;
  // Read before the look-ups, so a registration made meanwhile is seen by
  // the next call.
  const std::uint64_t changes = ResourceChangeCount();
  {
    std::lock_guard guard(g_lock);
    auto found = Cache().find(UpperName(module));
    if (found != Cache().end() && found->second.resources && found->second.changes == changes)
      return found->second.resources;
  }
  // A module's scripts are numbered from 1 by area; an area whose script is
  // not registered (yet) leaves a gap that the others do not depend on.
  constexpr int kMaxScripts = 64;
  std::vector<ResourceBytes> scripts;
  for (int id = 1; id <= kMaxScripts; ++id) {
    ResourceBytes b = FindResource(module, "RC", id);
    if (!b.empty()) scripts.push_back(b);
  }
  if (scripts.empty()) return nullptr;
  std::vector<const unsigned char*> sources;
  for (auto& b : scripts) sources.push_back(b.data);
  std::lock_guard guard(g_lock);
  Cached& cached = Cache()[UpperName(module)];
  // The registry changed, but not for this module: the parse is kept and just its change count is
  // brought up to date, so the next call takes the short way.
  if (cached.resources && cached.sources == sources) {
    cached.changes = changes;
    return cached.resources;
  }
  auto parsed = std::make_shared<ModuleResources>();
  // All scripts go into one set in the order of their numbers, so definitions of an earlier one
  // serve the later ones. An error is printed and the remaining scripts are still read. g_lock is
  // held meanwhile and is not recursive, so parsing must not call ResourcesOf.
  for (size_t i = 0; i < scripts.size(); ++i) {
    std::string error;
    if (!ParseResourceScript(scripts[i].view(), *parsed, &error))
      std::fprintf(stderr, "resource script %zu of %s: %s\n", i + 1, module, error.c_str());
  }
  // Templates handed out earlier stay valid: old parses are kept.
  if (cached.resources) Retired().push_back(cached.resources);
  cached = Cached{std::move(sources), parsed, changes};
  return parsed;
}

LANGID ResourceLanguage() { return g_language; }
void SetResourceLanguage(LANGID lang) { g_language = lang; }

namespace {

// One look-up for the different template maps, picked by the pointer to member. The result points
// into the parse and is not the caller's to free; null means either an unknown module or an
// unknown id.
template <typename Map>
auto FindIn(const char* module, Map ModuleResources::*member, int id) -> const typename Map::mapped_type* {
  auto res = ResourcesOf(module);
  if (!res) return nullptr;
  auto it = ((*res).*member).find(id);
  // The cache keeps the parse alive for as long as the module's scripts stay registered.
  return it == ((*res).*member).end() ? nullptr : &it->second;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(const char* module, int id) { return FindIn(module, &ModuleResources::dialogs, id); }
const std::vector<MenuTemplateItem>* FindMenuTemplate(const char* module, int id) {
  return FindIn(module, &ModuleResources::menus, id);
}
const std::vector<ACCEL>* FindAcceleratorTable(const char* module, int id) {
  return FindIn(module, &ModuleResources::accelerators, id);
}
const ToolbarTemplate* FindToolbarTemplate(const char* module, int id) { return FindIn(module, &ModuleResources::toolbars, id); }

// Copies the string into `out`, which is left as it was when FALSE is returned.
BOOL FindString(const char* module, UINT id, CString& out) {
  auto res = ResourcesOf(module);
  if (!res) return FALSE;
  auto lookIn = [&](const std::map<UINT, CString>& table) {
    auto it = table.find(id);
    if (it == table.end()) return false;
    out = it->second;
    return true;
  };
  LANGID want = ResourceLanguage();
  // The exact language, then the same primary language, neutral, any.
  if (auto it = res->strings.find(want); it != res->strings.end() && lookIn(it->second)) return TRUE;
  // Each pass looks for the id itself, so a table that lacks it doesn't end the search. With
  // 0x0411 wanted, a string filed under 0x0011 alone is found here, as both have the primary
  // language 0x11.
  for (auto& [lang, table] : res->strings)
    if (PRIMARYLANGID(lang) == PRIMARYLANGID(want) && lookIn(table)) return TRUE;
  for (auto& [lang, table] : res->strings)
    if (PRIMARYLANGID(lang) == LANG_NEUTRAL && lookIn(table)) return TRUE;
  for (auto& [lang, table] : res->strings)
    if (lookIn(table)) return TRUE;
  return FALSE;
}

}  // namespace platform::mfc

// ---- the current resource module

namespace {

// Guards the two handles and the set of names below.
std::mutex g_moduleLock;
HINSTANCE g_resourceModule = nullptr;
HINSTANCE g_instance = nullptr;

// Module names compared without regard to case. A set's nodes don't move and nothing is erased
// here, so the c_str() pointers handed out as handles stay good.
std::set<std::string, decltype([](const std::string& a, const std::string& b) {
                         return ::strcasecmp(a.c_str(), b.c_str()) < 0;
                       })>&
ModuleNames() {
  static auto* names = new std::remove_reference_t<decltype(ModuleNames())>;
  return *names;
}

}  // namespace

HINSTANCE AfxModuleHandle(const char* module) {
  if (!module) return nullptr;
  std::lock_guard guard(g_moduleLock);
  // A handle is the address of the stored name: the same module gives the same pointer however it
  // is spelled, and the text keeps the spelling of the first call.
  return ModuleNames().insert(module).first->c_str();
}

HINSTANCE AfxGetResourceHandle() {
  std::lock_guard guard(g_moduleLock);
  // Null when neither has been set, in which case string look-ups return FALSE.
  return g_resourceModule ? g_resourceModule : g_instance;
}

void AfxSetResourceHandle(HINSTANCE module) {
  // Must come before the lock is taken: AfxModuleHandle locks the same mutex, which is not
  // recursive, and would deadlock under it.
  HINSTANCE interned = module ? AfxModuleHandle(module) : nullptr;
  std::lock_guard guard(g_moduleLock);
  g_resourceModule = interned;
  // The first module set that isn't null becomes the instance and remains so. Setting null later
  // makes AfxGetResourceHandle fall back to it.
  if (!g_instance) g_instance = interned;
}

HINSTANCE AfxGetInstanceHandle() {
  std::lock_guard guard(g_moduleLock);
  return g_instance;
}

BOOL AfxLoadString(UINT id, char* buffer, UINT size) {
  CString s;
  if (!buffer || size == 0) return FALSE;
  BOOL ok = s.LoadString(id);
  // Writes at most size - 1 bytes and a terminating zero. An unknown id gives an empty text, since
  // LoadString clears the string first; a text cut short still returns TRUE.
  std::snprintf(buffer, size, "%s", s.GetString());
  return ok;
}

BOOL CString::LoadString(UINT id) {
  // FindString leaves its output alone when it finds nothing, so without this an unknown id would
  // keep the old text.
  s_.clear();
  return platform::mfc::FindString(AfxGetResourceHandle(), id, *this);
}

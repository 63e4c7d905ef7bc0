/*
 * Turns an XML style sheet into drawing objects in memory and answers look-ups in them. Create
 * loads the configured sheet; Load sets the tables in use aside, parses the new file and lets
 * Build walk its tree, where the readers nest states, fills, borders, contents and fonts under
 * named styles. The colour table lies outside the manager and is filled on the same walk, while
 * image handles come from GetImage, whose cache owns them. Controls get bare pointers to styles,
 * so replaced ones wait in the retired lists until the destructor, and a new sheet or font size
 * ends in a notice to the open screens.
 */
#include "MngGDI.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "ControlImpl.h"
#include "EncModule.h"
#include "EngineHelpers.h"
#include "platform/icon.h"
#include "platform/path.h"
#include "platform/sjis_bytes.h"
#include "platform/sjis.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXKeywords.h"
#include "zb_utl/ComXML.h"

namespace ux {

namespace {

// Never destroyed: the GDI manager may be released by the module's class
// factory while the process exits, after a table of static storage would
// already be gone.
std::map<std::string, COLORREF>& ColorTable() {
  static auto& table = *new std::map<std::string, COLORREF>;
  return table;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string WithoutBlanks(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != ' ' && *p != '\t') out += *p;
  return out;
}

}  // namespace

// Reads up to three decimal parts between the parentheses and packs them with red in the lowest
// byte: "rgb(255,128,0)" gives 255 + 128 * 256 + 0 = 33023. At least three characters must stand
// before the parenthesis, but which ones is left to ParseColor to check.
COLORREF ParseRgbColor(const char* text) {
  const std::string t = text ? text : "";
  const size_t open = t.find('('), close = t.find(')');
  if (open == std::string::npos || open < 3 || close == std::string::npos || close < open) return CLR_NONE;
  const std::string inside = t.substr(open + 1, close - open - 1);
  const size_t c1 = inside.find(',');
  const size_t c2 = c1 == std::string::npos ? std::string::npos : inside.find(',', c1 + 1);
  auto part = [&](size_t from, size_t to) {
    // A start beyond the text counts as 0, since substr would throw there. Text without leading
    // digits also gives 0, by strtol's rule.
    if (from > inside.size()) return 0L;
    return std::strtol(inside.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str(), nullptr, 10);
  };
  const long red = part(0, c1);
  const long green = c1 == std::string::npos ? 0 : part(c1 + 1, c2);
  const long blue = c2 == std::string::npos ? 0 : part(c2 + 1, std::string::npos);
  // Only the low eight bits of each part count, so a part cannot spill into its neighbour: 300
  // becomes 44 and 256 becomes 0.
  return static_cast<COLORREF>((red & 0xFF) + (green & 0xFF) * 256 + (blue & 0xFF) * 65536);
}

// A null name is looked up as the empty one. Build stores no entry under an empty name, so a
// missing colour attribute ends as CLR_NONE.
COLORREF ColorFromName(const char* name) {
  const auto found = ColorTable().find(Lower(name ? name : ""));
  return found == ColorTable().end() ? CLR_NONE : found->second;
}

// Unlike ColorFromName, this tells an absent name from an entry whose own value is CLR_NONE, which
// the table holds when the entry's rgb text could not be read. On false, *color keeps what the
// caller put there.
bool LookupColor(const char* name, COLORREF* color) {
  const auto found = ColorTable().find(Lower(name ? name : ""));
  if (found == ColorTable().end()) return false;
  *color = found->second;
  return true;
}

COLORREF ParseColor(const char* text) {
  const std::string t = WithoutBlanks(text);
  // The first three letters decide the form: a text beginning with "rgb" never reaches the colour
  // table, even when its parentheses are missing.
  if (t.size() >= 3 && Lower(t.substr(0, 3)) == "rgb") return ParseRgbColor(t.c_str());
  return ColorFromName(t.c_str());
}

// The order of the tests is the priority: disabled, animated, pressed, checked, hovered, normal. A
// state the style lacks falls through to the next test that applies, so a pressed and checked
// control without a mousedown state draws as checked. The result is null when the style has no
// normal state to end on.
st_gdi_state* PickGdiState(const st_gdi_style* s, const st_gdi_style* fallback, LONG state) {
  if (!s) return nullptr;
  // Disabled ends the search here, so a disabled control neither flashes nor reacts to the mouse.
  if (state & NST_DISABLE) return s->disable ? s->disable : s->normal;
  if (state & NST_ANIMATE) {
    const st_gdi_animate* a = s->animate;
    const st_gdi_animate* d = fallback ? fallback->animate : nullptr;
    st_gdi_state* picked = nullptr;
    if (a) {
      if (state & NST_SGNUP)
        picked = a->up;
      else if (state & NST_SGNDOWN)
        picked = a->down;
      else if (state & NST_SGNEVEN)
        picked = a->even;
      else if (state & NST_SGNLOWER)
        picked = a->lower;
      else if (state & NST_SGNUPPER)
        picked = a->upper;
      // The style's own flash stands in for a missing signal state before the fallback is asked.
      // With NST_SGNUP and no "up" state the order is own flash, then the default style's flash;
      // the default style's "up" is not considered.
      if (!picked) picked = a->flash;
    }
    if (!picked && d) picked = d->flash;
    // With no animation state found in either style, the control is drawn by its mouse and check
    // bits as if it were not animated.
    if (picked) return picked;
  }
  if ((state & NST_MUSDOWN) && s->mousedown) return s->mousedown;
  if ((state & NST_CHECKED) && s->checked) return s->checked;
  if ((state & NST_MUSOVER) && s->mouseover) return s->mouseover;
  return s->normal;
}

}  // namespace ux

namespace {

bool IsTag(CComNode* node, const char* tag) { return node && node->getTagName().compNoCase(tag) == 0; }

bool IsTrue(const CComStr& text) { return text.compNoCase("true") == 0; }

// The screen's vertical resolution the sheet's point sizes are taken at.
constexpr int kScreenDpi = 96;

// Converts points to a font height in pixels, negative because the system reads a negative height
// as the height of the characters rather than of the cell. For 9 points: 9 * 96 = 864, plus 36 is
// 900, divided by 72 is 12, so the result is -12.
int PointsToHeight(int points) {
  // The system's multiply-divide rounds half away from zero.
  const long long scaled = static_cast<long long>(points) * kScreenDpi;
  // Adding half the divisor with the sign of the value makes the truncating division round;
  // InflateFont also passes negative points when fonts shrink.
  return -static_cast<int>((scaled + (scaled >= 0 ? 36 : -36)) / 72);
}

CFont* MakeFont(CComNode* node, int height) {
  auto* font = new CFont;
  std::string face = node->getParam("name")();
  // A LOGFONT holds 32 characters of face name including the terminator, so 31 are kept.
  face = face.substr(0, 31);
  font->CreateFont(height, 0, 0, 0, IsTrue(node->getParam("bold")) ? 700 : 500,
                   IsTrue(node->getParam("italic")) ? 1 : 0, IsTrue(node->getParam("underline")) ? 1 : 0,
                   IsTrue(node->getParam("strikeout")) ? 1 : 0, 1 /*DEFAULT_CHARSET*/, 0, 0, 0, 0, face.c_str());
  return font;
}

// Only the first font and the first image of the node count; later ones are skipped.
st_gdi_content* ReadContent(CComNode* node, IUXMngGDI* manager) {
  auto* content = new st_gdi_content;
  content->color = ux::ParseColor(node->getParam("color")());
  content->shadow = IsTrue(node->getParam("shadow")) ? 1 : 0;
  content->shadowColor = ux::ParseColor(node->getParam("shadow-color")());
  for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
    if (IsTag(child, "font") && !content->font) {
      // The height is stored beside the font because InflateFont computes each new size from it,
      // not from the font as last grown.
      content->fontHeight = PointsToHeight(std::atoi(child->getParam("size")()));
      content->font = MakeFont(child, content->fontHeight);
    } else if (IsTag(child, "image") && !content->image) {
      content->image = new st_gdi_image;
      content->image->Load(child, manager);
    }
  }
  return content;
}

// Parts absent from the node keep the null they are tested for here, and a second element of the
// same kind is ignored.
st_gdi_state* ReadState(CComNode* node, IUXMngGDI* manager) {
  auto* state = new st_gdi_state;
  for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
    if (IsTag(child, "background") && !state->background) {
      state->background = new st_gdi_bkgnd;
      state->background->Load(child, manager);
    } else if (IsTag(child, "border") && !state->border) {
      state->border = new st_gdi_border;
      state->border->Load(child, manager);
    } else if (IsTag(child, "content") && !state->content) {
      state->content = ReadContent(child, manager);
    }
  }
  return state;
}

// A state of the style: the first occurrence counts, or with `replace` the last.
void SetState(st_gdi_state** slot, CComNode* node, IUXMngGDI* manager, bool replace) {
  if (*slot && !replace) return;
  // Deleting a null slot does nothing, so the first occurrence takes the same path as a
  // replacement.
  delete *slot;
  *slot = ReadState(node, manager);
}

// Passes the content rather than the font, so that the visitor can put another font in its place.
// States, contents and fonts the sheet left out are skipped.
void ForEachFont(st_gdi_style* style, const std::function<void(st_gdi_content*)>& visit) {
  auto one = [&](st_gdi_state* s) {
    if (s && s->content && s->content->font) visit(s->content);
  };
  for (st_gdi_state* s : {style->disable, style->normal, style->mouseover, style->mousedown, style->checked}) one(s);
  if (const st_gdi_animate* a = style->animate)
    for (st_gdi_state* s : {a->flash, a->upper, a->up, a->even, a->down, a->lower}) one(s);
}

}  // namespace

// ---- drawing objects: reading ----

int st_gdi_flat::Load(CComNode* node, IUXMngGDI*) {
  color = ux::ParseColor(node->getParam("color")());
  return 1;
}

int st_gdi_gradation::Load(CComNode* node, IUXMngGDI*) {
  color = ux::ParseColor(node->getParam("start-color")());
  endColor = ux::ParseColor(node->getParam("end-color")());
  const CComStr type = node->getParam("type");
  // A missing or unknown type gives mode 1, the same as any word other than "hori" and "triangle".
  mode = type.compNoCase("hori") == 0 ? 0 : type.compNoCase("triangle") == 0 ? 2 : 1;
  return 1;
}

// Reads "icon-size" as width and height: "32,16" gives 32 and 16, "32" gives 32 and 0, and a
// missing one gives 0 and 0. With either at 0 an icon keeps its own size.
int st_gdi_image::Load(CComNode* node, IUXMngGDI* manager) {
  int32_t style = 0;
  ux::ParseFlagNames(node->getParam("style")(), &style, ux::kStyleExKeywords);
  const std::string size = node->getParam("icon-size")();
  const size_t comma = size.find(',');
  const LONG width = std::atoi(size.substr(0, comma).c_str());
  const LONG height = comma == std::string::npos ? 0 : std::atoi(size.substr(comma + 1).c_str());
  // GetImage may add the icon bit to the flags, so they go through a local and are stored only
  // after the call. A file that cannot be loaded does not make this reader fail.
  LONG flags = style;
  if (manager) manager->GetImage(node->getParam("path")(), width, height, &flags, &handle);
  this->flags = flags;
  return 1;
}

int st_gdi_bkgnd::Load(CComNode* node, IUXMngGDI* manager) {
  // Only the first child is looked at, and its tag picks the kind of fill; with another tag or no
  // child no fill is made.
  CComNode* first = node->getChildNode();
  if (IsTag(first, "flat"))
    fill = new st_gdi_flat;
  else if (IsTag(first, "gradation"))
    fill = new st_gdi_gradation;
  else if (IsTag(first, "image"))
    fill = new st_gdi_image;
  if (fill) fill->Load(first, manager);
  return 1;
}

int st_gdi_border::Load(CComNode* node, IUXMngGDI* manager) {
  int32_t style = 0;
  ux::ParseFlagNames(node->getParam("style")(), &style, ux::kBorderKeywords);
  flags = style;
  const CComStr w = node->getParam("weight");
  // A missing weight leaves the field's initial value in place, where converting an empty text
  // would set it to 0.
  if (!w.isEmpty()) weight = std::atoi(w());
  // The combined attribute wins over the two single ones: with "lefttop-color" given, "left-color"
  // and "top-color" are not read. The colours are stored in the order left, top, right, bottom.
  auto pair = [&](const char* key, const char* first, const char* second, int a, int b) {
    const CComStr both = node->getParam(key);
    if (!both.isEmpty()) {
      colors[a] = colors[b] = ux::ParseColor(both());
      return;
    }
    colors[a] = ux::ParseColor(node->getParam(first)());
    colors[b] = ux::ParseColor(node->getParam(second)());
  };
  pair("lefttop-color", "left-color", "top-color", 0, 1);
  pair("rightbottom-color", "right-color", "bottom-color", 2, 3);
  const char* arcs[4] = {"lefttop-arc", "righttop-arc", "rightbottom-arc", "leftbottom-arc"};
  for (int i = 0; i < 4; ++i) {
    // Each corner holds two numbers, so "6,4" gives 6 and 4, "6" gives 6 and 0, and a missing arc
    // gives 0 and 0.
    const std::string arc = node->getParam(arcs[i])();
    const size_t comma = arc.find(',');
    corners[i][0] = std::atoi(arc.substr(0, comma).c_str());
    corners[i][1] = comma == std::string::npos ? 0 : std::atoi(arc.substr(comma + 1).c_str());
  }
  // The first child is read as a nested border whatever its tag, and it may hold a further one in
  // turn.
  if (CComNode* child = node->getChildNode()) {
    inner = new st_gdi_border;
    inner->Load(child, manager);
  }
  return 1;
}

// ---- the manager ----

HRESULT CUXMngGDI::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* manager = new CUXMngGDI;
  // The configured name is relative to the module's directory. The outcome of the load is not
  // passed on: with an unreadable sheet the caller still gets a manager, with empty tables.
  const std::string sheet = ux::GetModulePath() + ux::GetCfgString("GDI", "current", "");
  BSTR path = SysAllocStringSjis(sheet);
  // loaded_ is still false during this call, so the first sheet sends no notice to the screens.
  manager->Load(path);
  SysFreeString(path);
  manager->loaded_ = true;
  *object = static_cast<IUXMngGDI*>(manager);
  return S_OK;
}

CUXMngGDI::~CUXMngGDI() {
  UnLoad();
  for (st_gdi_style* style : retiredStyles_) delete style;
  for (st_gdi_image* image : retiredImages_) delete image;
  // Handles are stored without their kind. DestroyIcon fails on one that is not an icon, and
  // DeleteObject then frees it as a bitmap.
  for (LONG_PTR handle : retiredHandles_)
    if (!DestroyIcon(reinterpret_cast<HICON>(handle))) DeleteObject(reinterpret_cast<HGDIOBJ>(handle));
  SysFreeString(path_);
}

// Ownership moves to the retired lists and nothing is freed. The colours need no such care,
// because the drawing objects hold copies of the values. default_ is cleared as it points into the
// styles just moved.
void CUXMngGDI::Retire() {
  for (auto& [name, style] : styles_) retiredStyles_.push_back(style);
  for (auto& [name, image] : sysImages_) retiredImages_.push_back(image);
  for (auto& [key, handle] : images_) retiredHandles_.push_back(handle);
  styles_.clear();
  sysImages_.clear();
  images_.clear();
  ux::ColorTable().clear();
  default_ = nullptr;
}

// The frames and every control on them are told of a new sheet (100) or
// of grown fonts (101): each control takes its style again, and the
// screens' own handlers ("onsysnotic") follow, as a message cell's slider
// does.
void CUXMngGDI::NotifyOpenScreens(LONG flag, LONG wParam, LONG lParam) {
  IUXMngFrame* frames = ux::FrameManager();
  if (!frames) return;
  frames->SendSysNotify(flag, wParam, lParam);
  frames->Release();
}

HRESULT CUXMngGDI::QueryInterface(const IID& iid, void** object) {
  return ux::QueryDual(static_cast<IUXMngGDI*>(this), IID_IUXMngGDI, iid, object);
}

HRESULT CUXMngGDI::Load(BSTR bstrPath) {
  const bool enciphered = platform::SameNameIgnoringCase(ux::GetCfgString("PRODUCT", "Use-Enc", ""), "true");
  SysFreeString(path_);
  path_ = SysAllocStringLen(bstrPath, SysStringLen(bstrPath));
  const std::string path = SjisFromBSTR(bstrPath);
  // The lock stays held through the notice at the end. It is recursive, so a control that answers
  // the notice by calling GetGDIState on the same thread does not block.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A sheet loaded while screens are open replaces one they draw with.
  const bool replacing = loaded_;
  // Must come before Build, which deletes a style when another of the same name arrives: with the
  // old entries still in the table it would free styles that open controls draw with. It also
  // means that a sheet that fails to load leaves the tables empty.
  Retire();
  // A sheet that does not parse (or decipher) loads nothing.
  CComXML_AES xml;
  const bool read = (enciphered ? xml.loadXML_AES(path.c_str()) : xml.loadXML(path.c_str())) == 1;
  LogTrace("Load gdi-manager (path:%s)", path.c_str());
  if (CComNode* root = xml.getRoot(); read && root && IsTag(root, "gdi")) Build(root);
  LogTrace("Load complate gdi-manager");
  loaded_ = true;
  // The sheet's path does not fit the notice's long: the receivers need
  // only the notice.
  if (replacing) NotifyOpenScreens(100, 0, 0);
  return S_OK;
}

// Works in document order, and colour names are resolved to values as each style is read. A
// "colortbl" must therefore precede the styles and images that use its names.
void CUXMngGDI::Build(CComNode* root) {
  for (CComNode* node = root->getChildNode(); node; node = node->getNextNode()) {
    if (IsTag(node, "colortbl")) {
      for (CComNode* entry = node->getChildNode(); entry; entry = entry->getNextNode()) {
        const std::string name = ux::Lower(entry->getParam("name")());
        if (name.empty()) continue;
        // Entries accept the rgb form only, so one colour name cannot refer to another. A repeated
        // name takes the last value.
        ux::ColorTable()[name] = ux::ParseRgbColor(entry->getParam("color")());
      }
    } else if (IsTag(node, "style")) {
      ReadStyle(node);
    } else if (IsTag(node, "sys_image")) {
      for (CComNode* entry = node->getChildNode(); entry; entry = entry->getNextNode()) {
        const std::string name = ux::Lower(entry->getParam("name")());
        auto* image = new st_gdi_image;
        image->Load(entry, this);
        // The index operator creates a null entry for a new name, so this deletes something only
        // when the name is repeated; the last image stays.
        delete sysImages_[name];
        sysImages_[name] = image;
      }
    }
  }
}

// Repeated elements are treated in two ways: of two "normal" states the first counts, while of two
// "flash" states inside "animate" the last does. Only the first "animate" element is read at all.
void CUXMngGDI::ReadStyle(CComNode* node) {
  const std::string name = ux::Lower(node->getParam("name")());
  auto* style = new st_gdi_style;
  std::strncpy(style->name, name.c_str(), sizeof style->name - 1);
  for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
    if (IsTag(child, "disable")) SetState(&style->disable, child, this, false);
    if (IsTag(child, "normal")) SetState(&style->normal, child, this, false);
    if (IsTag(child, "mouseover")) SetState(&style->mouseover, child, this, false);
    if (IsTag(child, "mousedown")) SetState(&style->mousedown, child, this, false);
    if (IsTag(child, "checked")) SetState(&style->checked, child, this, false);
    if (IsTag(child, "animate") && !style->animate) {
      style->animate = new st_gdi_animate;
      st_gdi_animate* a = style->animate;
      for (CComNode* sub = child->getChildNode(); sub; sub = sub->getNextNode()) {
        if (IsTag(sub, "flash")) SetState(&a->flash, sub, this, true);
        if (IsTag(sub, "upper")) SetState(&a->upper, sub, this, true);
        if (IsTag(sub, "up")) SetState(&a->up, sub, this, true);
        if (IsTag(sub, "even")) SetState(&a->even, sub, this, true);
        if (IsTag(sub, "down")) SetState(&a->down, sub, this, true);
        if (IsTag(sub, "lower")) SetState(&a->lower, sub, this, true);
      }
    }
  }
  st_gdi_style*& slot = styles_[name];
  // A second style named "default" is about to delete the one default_ points to, so the pointer
  // is dropped first and set again below.
  if (slot == default_) default_ = nullptr;
  delete slot;
  slot = style;
  if (name == "default") default_ = style;
}

HRESULT CUXMngGDI::GetCurGDI(BSTR* bstrPath) {
  if (bstrPath) *bstrPath = path_;
  return S_OK;
}

st_gdi_style* CUXMngGDI::FindStyle(const std::string& name) const {
  const auto found = styles_.find(name);
  return found == styles_.end() ? nullptr : found->second;
}

// An unknown name is answered with the default style and a warning, a null name with null; both
// return S_OK. The result can also be null when the sheet has no default style, so callers have to
// test the pointer. The style stays the manager's.
HRESULT CUXMngGDI::GetGDIStyle(BSTR strGdi, st_gdi_style** ppstyle) {
  if (!ppstyle) return E_POINTER;
  *ppstyle = nullptr;
  if (!strGdi) return S_OK;
  const std::string name = ux::Lower(SjisFromBSTR(strGdi));
  *ppstyle = FindStyle(name);
  if (!*ppstyle) {
    *ppstyle = default_;
    LogWarning("not found gdi style(%s).", name.c_str());
  }
  return S_OK;
}

HRESULT CUXMngGDI::GetGDIState(LONG, LONG, LONG nState, IUXControl* pctl, st_gdi_state** pstate) {
  if (!pstate) return S_OK;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *pstate = nullptr;
  st_gdi_style* style = nullptr;
  if (pctl) pctl->GetCurGDIStyle(&style);
  *pstate = ux::PickGdiState(style, default_, nState);
  return S_OK;
}

// Frees the current tables at once, where Retire keeps their contents, so nothing may still draw
// with these styles. The retired lists are left to the destructor, and a second call finds empty
// tables and does nothing.
HRESULT CUXMngGDI::UnLoad() {
  for (auto& [name, style] : styles_) delete style;
  for (auto& [name, image] : sysImages_) delete image;
  for (auto& [key, handle] : images_)
    if (!DestroyIcon(reinterpret_cast<HICON>(handle))) DeleteObject(reinterpret_cast<HGDIOBJ>(handle));
  styles_.clear();
  sysImages_.clear();
  images_.clear();
  ux::ColorTable().clear();
  default_ = nullptr;
  return S_OK;
}

namespace {

// An icon file's image scaled to width x height (both above 0).
HICON SizedIcon(const std::string& bytes, LONG width, LONG height) {
  HICON icon = platform::LoadIconFromBytes(bytes.data(), bytes.size());
  // An icon that could not be read comes back as null, and a width or height of 0 keeps the icon's
  // own size.
  if (!icon || width <= 0 || height <= 0) return icon;
  const QImage image = platform::IconImage(icon);
  if (image.width() == width && image.height() == height) return icon;
  // The pixels are already in `image`, so the first icon can go before the scaled one is made from
  // them. The aspect ratio is not kept: 32 x 32 asked for as 16 x 24 is squeezed unevenly.
  DestroyIcon(icon);
  return platform::CreateIconFromImage(
      image.scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

HRESULT CUXMngGDI::GetImage(char* szFile, LONG nWdt, LONG nHdt, LONG* pStyle, LONG_PTR* phandle) {
  if (!phandle || !szFile || !*szFile) return S_FALSE;
  *phandle = 0;
  const std::string full = ux::GetModulePath() + szFile;
  const size_t dot = full.rfind('.');
  // Set before the cache is searched, so that the caller learns of an icon on a cache hit too.
  if (dot != std::string::npos && dot > 0 && ux::Lower(full.substr(dot)) == ".ico" && pStyle) *pStyle |= NCE_IMGICON;
  char key[255];
  // The size asked for is part of the key, so "a.ico" at 16 x 16 and at 32 x 32 are two entries
  // with a handle each.
  std::snprintf(key, sizeof key, "%s[%d,%d]", szFile, nWdt, nHdt);
  if (const auto cached = images_.find(key); cached != images_.end()) {
    *phandle = cached->second;
    return S_OK;
  }
  // Bitmaps at their own size; icons at the size asked for (their own for 0).
  std::ifstream in(platform::NativePath(full), std::ios::binary);
  // A file that is missing or cannot be opened yields no bytes and ends in the error branch below.
  // Failures are not cached, so the next request tries the file again.
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Without a style pointer the file is read as a bitmap, whatever its extension.
  const bool icon = pStyle && (*pStyle & NCE_IMGICON);
  void* bitmap = bytes.empty() ? nullptr
                 : icon        ? SizedIcon(bytes, nWdt, nHdt)
                               : static_cast<void*>(platform::LoadDIB(bytes.data(), bytes.size()));
  if (!bitmap) {
    LogError("not found image file. (%s)", szFile);
    return S_FALSE;
  }
  // From here on the cache owns the handle and later calls share it, so callers must not destroy
  // it.
  images_[key] = reinterpret_cast<LONG_PTR>(bitmap);
  *phandle = reinterpret_cast<LONG_PTR>(bitmap);
  return S_OK;
}

HRESULT CUXMngGDI::GetSysImage(char* szName, st_gdi_image** pimage) {
  if (!pimage) return S_FALSE;
  const auto found = sysImages_.find(szName ? szName : "");
  *pimage = found == sysImages_.end() ? nullptr : found->second;
  return *pimage ? S_OK : S_FALSE;
}

// Sets the sheet's fonts to their original size plus nInflate points; calls do not add up, and 0
// restores the original. For 3 points `pixels` is 4, so a font read at -12 becomes -16. nRate is
// only handed on in the notice.
HRESULT CUXMngGDI::InflateFont(LONG nInflate, LONG nRate) {
  inflate_ = nInflate;
  const int pixels = -PointsToHeight(nInflate);
  const auto grow = [&](st_gdi_style* style) {
    ForEachFont(style, [&](st_gdi_content* content) {
      LOGFONT log{};
      // Taking over the old font's description keeps its face, weight and other attributes; only
      // the height changes.
      content->font->GetLogFont(&log);
      log.lfHeight = content->fontHeight - pixels;
      auto* grown = new CFont;
      grown->CreateFontIndirect(&log);
      delete content->font;
      content->font = grown;
    });
  };
  for (auto& [name, style] : styles_) grow(style);
  // Controls that took their style before the last sheet replaced it draw
  // with the retired one until they take theirs again: it grows as well.
  for (st_gdi_style* style : retiredStyles_) grow(style);
  // Sent after all fonts are replaced, because the old CFont objects are gone and controls have to
  // take their style again. The change goes out with the sign of a font height, negative for
  // growth.
  NotifyOpenScreens(101, -pixels, nRate);
  return S_FALSE;
}

// Reports the points last given to InflateFont, 0 before the first call, and not its nRate.
HRESULT CUXMngGDI::GetFontRate(LONG* pnRate) {
  if (pnRate) *pnRate = inflate_;
  return S_OK;
}

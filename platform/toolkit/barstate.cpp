// The saved layout of a frame's command bars: dock places, visibility,
// and the toolbars the user made or customised.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMainWindow>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"
#include "platform/toolkit/customize.h"
#include "platform/toolkit/frame.h"

// The layout is the frame's Qt state (dock places and floating positions)
// plus the visibility each bar was asked for, which the frame's own state
// cannot tell apart from a bar hidden for the active window.
namespace {

// The toolbars of the user are kept beside the layout, one value per bar
// ("UserBar0", ...; "UserBars" holds how many), each a record of the bar
// and its controls by runtime class and command. The built-in bars the user
// customised are kept the same way ("CustomizedBar0", ...; count
// "CustomizedBars"). Controls a list builds as it opens (temporary ones) are
// not kept: the list builds them again.
constexpr quint32 kUserBarMagic = 0x514E5542;  // "QNUB"
constexpr quint32 kUserBarVersion = 1;
constexpr quint32 kMaxSavedControls = 1000;
constexpr int kMaxSavedDepth = 4;
constexpr UINT kLastCustomBarId = 0xEFFF;
constexpr quint32 kMaxSavedBars = kLastCustomBarId - XTP_ID_CUSTOM_TOOLBAR + 1;

// The two kinds of kept bars: their value names and how the log names them.
struct RecordKind {
  const char* count;
  const char* value;
  const char* logged;
};
constexpr RecordKind kUserBars{"UserBars", "UserBar", "user toolbar"};
constexpr RecordKind kCustomizedBars{"CustomizedBars", "CustomizedBar", "customised toolbar"};

struct SavedControl {
  QByteArray className;
  qint32 id = 0;
  QByteArray caption, tooltip, parameter;
  quint64 tag = 0;
  qint32 iconId = 0;
  bool beginGroup = false;
  quint32 flags = 0;
  quint32 hideFlags = 0;
  std::vector<SavedControl> children;  // the controls of a pop-up's bar
};

struct SavedBar {
  quint32 id = 0;
  QByteArray title;
  bool visible = true;
  qint32 position = xtpBarTop;
  std::vector<SavedControl> controls;
};

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string String(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

void WriteControls(QDataStream& out, const CXTPControls* controls, int depth) {
  std::vector<const CXTPControl*> kept;
  for (int i = 0; controls && i < controls->GetCount(); ++i)
    if (!controls->GetAt(i)->IsTemporary()) kept.push_back(controls->GetAt(i));
  if (depth > kMaxSavedDepth) kept.clear();
  out << quint32(kept.size());
  for (const CXTPControl* c : kept) {
    out << QByteArray(c->GetRuntimeClass()->m_lpszClassName) << qint32(c->GetID()) << Bytes(c->GetCaption())
        << Bytes(c->GetTooltip()) << Bytes(c->GetParameter()) << quint64(c->GetTag()) << qint32(c->GetIconId())
        << bool(c->GetBeginGroup()) << quint32(c->GetFlags()) << quint32(c->GetHideFlags() & xtpHideCustomize);
    auto* popup = dynamic_cast<const CXTPControlPopup*>(c);
    WriteControls(out, popup ? popup->GetCommandBar()->GetControls() : nullptr, depth + 1);
  }
}

bool ReadControls(QDataStream& in, std::vector<SavedControl>* into, int depth) {
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > kMaxSavedControls || (depth > kMaxSavedDepth && count)) return false;
  for (quint32 i = 0; i < count; ++i) {
    SavedControl c;
    in >> c.className >> c.id >> c.caption >> c.tooltip >> c.parameter >> c.tag >> c.iconId >> c.beginGroup >>
        c.flags >> c.hideFlags;
    if (in.status() != QDataStream::Ok || c.className.isEmpty()) return false;
    if (!ReadControls(in, &c.children, depth + 1)) return false;
    into->push_back(std::move(c));
  }
  return true;
}

QByteArray WriteBarRecord(const CXTPToolBar* bar) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kUserBarMagic << kUserBarVersion << quint32(bar->GetBarID()) << Bytes(bar->GetTitle())
      << bool(bar->CXTPCommandBar::IsVisible()) << qint32(bar->GetPosition());
  WriteControls(out, bar->GetControls(), 0);
  return bytes;
}

// The record parsed whole; false (with the reason) when it is damaged.
bool ReadBarRecord(const QByteArray& bytes, SavedBar* bar, const char** why) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, version = 0;
  in >> magic >> version;
  if (in.status() != QDataStream::Ok || magic != kUserBarMagic || version != kUserBarVersion) {
    *why = "not a toolbar record";
    return false;
  }
  in >> bar->id >> bar->title >> bar->visible >> bar->position;
  if (in.status() != QDataStream::Ok) {
    *why = "cut short";
    return false;
  }
  if (bar->position < xtpBarTop || bar->position > xtpBarRight) bar->position = xtpBarTop;
  if (!ReadControls(in, &bar->controls, 0) || !in.atEnd()) {
    *why = "its controls are damaged";
    return false;
  }
  return true;
}

void LogSkipped(std::string_view key, const RecordKind& kind, int index, const std::string& why) {
  std::fprintf(stderr, "command bars %.*s: %s record %d skipped: %s\n", static_cast<int>(key.size()), key.data(),
               kind.logged, index, why.c_str());
}

// The records of a kind as they are stored, each parsed (damaged ones
// logged and left out), with their indexes.
std::vector<std::pair<int, SavedBar>> ReadBarRecords(std::string_view key, const RecordKind& kind) {
  std::vector<std::pair<int, SavedBar>> records;
  std::string countBytes;
  if (!platform::toolkit::ReadLayoutValue(key, kind.count, &countBytes)) return records;
  QByteArray countData = QByteArray::fromStdString(countBytes);
  QDataStream countIn(countData);
  quint32 count = 0;
  countIn >> count;
  if (countIn.status() != QDataStream::Ok) {
    LogSkipped(key, kind, -1, std::string("the count of ") + kind.logged + "s is damaged");
    return records;
  }
  count = std::min(count, kMaxSavedBars);
  for (int index = 0; index < static_cast<int>(count); ++index) {
    std::string bytes;
    if (!platform::toolkit::ReadLayoutValue(key, kind.value + std::to_string(index), &bytes)) {
      LogSkipped(key, kind, index, "missing");
      continue;
    }
    SavedBar saved;
    const char* why = "";
    if (!ReadBarRecord(QByteArray::fromStdString(bytes), &saved, &why)) {
      LogSkipped(key, kind, index, why);
      continue;
    }
    records.emplace_back(index, std::move(saved));
  }
  return records;
}

BOOL WriteBarRecords(std::string_view key, const RecordKind& kind, const std::vector<const CXTPToolBar*>& bars) {
  bool written = true;
  for (size_t i = 0; i < bars.size(); ++i)
    written = written && platform::toolkit::WriteLayoutValue(key, kind.value + std::to_string(i),
                                                             WriteBarRecord(bars[i]).toStdString());
  QByteArray count;
  QDataStream countOut(&count, QIODevice::WriteOnly);
  countOut << quint32(bars.size());
  return written && platform::toolkit::WriteLayoutValue(key, kind.count, count.toStdString()) ? TRUE : FALSE;
}

// The controls the application made, by runtime class and id: a saved
// control of the same class and id is made as a copy of one of them, so
// that it keeps what the record does not hold (a box's entries and width,
// a custom control's widget).
using ControlPool = std::map<std::pair<std::string, int>, const CXTPControl*>;

void FillPool(const CXTPControls* controls, ControlPool* pool) {
  for (int i = 0; i < controls->GetCount(); ++i) {
    const CXTPControl* c = controls->GetAt(i);
    if (c->IsTemporary()) continue;
    pool->emplace(std::pair{std::string(c->GetRuntimeClass()->m_lpszClassName), c->GetID()}, c);
    if (auto* popup = dynamic_cast<const CXTPControlPopup*>(c)) FillPool(popup->GetCommandBar()->GetControls(), pool);
  }
}

CXTPControl* MakeSavedControl(const SavedControl& s, const ControlPool& pool) {
  auto it = pool.find({String(s.className), s.id});
  if (it != pool.end()) {
    CXTPControl* copy = it->second->Clone(FALSE);
    if (copy && std::string_view(copy->GetRuntimeClass()->m_lpszClassName) == String(s.className)) return copy;
    delete copy;
  }
  CRuntimeClass* cls = CRuntimeClass::FromName(s.className.constData());
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(CXTPControl)) || !cls->m_pfnCreateObject) return nullptr;
  return static_cast<CXTPControl*>(cls->CreateObject());
}

// Makes the saved controls in the bar's list; a control of a class that is
// not (or no longer) a control is left out.
void BuildControls(const std::vector<SavedControl>& saved, CXTPControls* into, const ControlPool& pool,
                   std::string_view key, const RecordKind& kind, int index) {
  for (const SavedControl& s : saved) {
    CXTPControl* control = MakeSavedControl(s, pool);
    if (!control) {
      LogSkipped(key, kind, index, "a control of unknown class " + String(s.className) + " left out");
      continue;
    }
    control->SetCaption(String(s.caption));
    control->SetTooltip(String(s.tooltip));
    control->SetTag(static_cast<DWORD_PTR>(s.tag));
    control->SetIconId(s.iconId != s.id ? s.iconId : 0);
    control->SetBeginGroup(s.beginGroup);
    control->SetFlags(s.flags);
    control->SetHideFlags(s.hideFlags & xtpHideCustomize);
    control->SetParameter(String(s.parameter));
    into->Add(control, s.id);
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(control)) {
      popup->GetCommandBar()->GetControls()->RemoveAll();
      BuildControls(s.children, popup->GetCommandBar()->GetControls(), pool, key, kind, index);
    }
  }
}

}  // namespace

BOOL CXTPCommandBars::SaveBarState(std::string_view key) const {
  if (!frame_) return FALSE;
  stateKey_ = std::string(key);
  QByteArray visibility;
  QDataStream out(&visibility, QIODevice::WriteOnly);
  for (const auto& bar : bars_) out << quint32(bar->GetBarID()) << bool(bar->CXTPCommandBar::IsVisible());
  QByteArray state = frame_->saveState();
  bool written = platform::toolkit::WriteLayoutValue(key, "State", state.toStdString()) &&
                 platform::toolkit::WriteLayoutValue(key, "Visible", visibility.toStdString());
  std::vector<const CXTPToolBar*> users;
  for (const auto& bar : bars_)
    if (!bar->IsBuiltIn() && bar.get() != menuBar_) users.push_back(bar.get());
  written = WriteBarRecords(key, kUserBars, users) && written;
  return WriteCustomizedBars(key) && written;
}

BOOL CXTPCommandBars::WriteCustomizedBars(std::string_view key) const {
  std::vector<const CXTPToolBar*> customized;
  for (const auto& bar : bars_)
    if ((bar->IsBuiltIn() || bar.get() == menuBar_) && bar->IsCustomized()) customized.push_back(bar.get());
  return WriteBarRecords(key, kCustomizedBars, customized);
}

void CXTPCommandBars::LoadUserBars(std::string_view key) {
  ControlPool pool;
  for (const auto& bar : bars_)
    if (bar->IsBuiltIn()) FillPool(bar->GetControls(), &pool);
  for (auto& [index, saved] : ReadBarRecords(key, kUserBars)) {
    if (saved.id < XTP_ID_CUSTOM_TOOLBAR || saved.id > kLastCustomBarId) {
      LogSkipped(key, kUserBars, index, "not a user toolbar's id");
      continue;
    }
    CXTPToolBar* bar = GetToolBar(saved.id);
    if (bar && bar->IsBuiltIn()) {
      LogSkipped(key, kUserBars, index, "its id is a built-in toolbar's");
      continue;
    }
    if (!bar) {
      bar = new CXTPToolBar;
      bar->SetBarID(saved.id);
      bar->SetBuiltIn(FALSE);
      Add(bar, String(saved.title), static_cast<XTPBarPosition>(saved.position));
    }
    bar->SetTitle(String(saved.title));
    bar->GetControls()->RemoveAll();
    BuildControls(saved.controls, bar->GetControls(), pool, key, kUserBars, index);
    bar->SetCommandBars(this);
    bar->RefreshBar();
    bar->SetVisible(saved.visible);
  }
}

void CXTPCommandBars::LoadCustomizedBars(std::string_view key) {
  // Every new set is made before any bar gives up its controls: the pool
  // points into them.
  ControlPool pool;
  for (const auto& bar : bars_)
    if (bar->IsBuiltIn() || bar.get() == menuBar_) FillPool(bar->GetControls(), &pool);
  std::vector<std::pair<CXTPToolBar*, std::unique_ptr<CXTPControls>>> sets;
  for (auto& [index, saved] : ReadBarRecords(key, kCustomizedBars)) {
    CXTPToolBar* bar = GetToolBar(saved.id);
    if (!bar || (!bar->IsBuiltIn() && bar != menuBar_)) {
      LogSkipped(key, kCustomizedBars, index, "no built-in toolbar has its id");
      continue;
    }
    auto set = std::make_unique<CXTPControls>(nullptr);
    BuildControls(saved.controls, set.get(), pool, key, kCustomizedBars, index);
    sets.emplace_back(bar, std::move(set));
  }
  for (auto& [bar, set] : sets) {
    bar->rebuilding_ = true;
    bar->GetControls()->RemoveAll();
    while (set->GetCount() > 0) {
      CXTPControl* control = set->Detach(set->GetAt(0));
      bar->GetControls()->Add(control, control->GetID(), control->GetParameter());
    }
    bar->SetCommandBars(this);
    bar->rebuilding_ = false;
    bar->SetCustomized(TRUE);
    bar->RefreshBar();
  }
}

void CXTPCommandBars::KeepOriginalControls() {
  for (auto& bar : bars_)
    if (bar->IsBuiltIn() && !bar->GetOriginalControls()) bar->CreateOriginalControls();
}

void CXTPCommandBars::OnResetToOriginal() {
  // The stored change goes at once, not only with the next saved state.
  if (!stateKey_.empty()) WriteCustomizedBars(stateKey_);
}

BOOL CXTPCommandBars::LoadBarState(std::string_view key) {
  if (!frame_) return FALSE;
  // What the application made is what a reset brings back.
  KeepOriginalControls();
  stateKey_ = std::string(key);
  std::string state, visibility;
  if (!platform::toolkit::ReadLayoutValue(key, "State", &state) ||
      !platform::toolkit::ReadLayoutValue(key, "Visible", &visibility))
    return FALSE;
  // The user's toolbars and changes exist before the layout places the bars.
  LoadUserBars(key);
  LoadCustomizedBars(key);
  if (!frame_->restoreState(QByteArray::fromStdString(state))) return FALSE;
  QByteArray bytes = QByteArray::fromStdString(visibility);
  QDataStream in(bytes);
  while (!in.atEnd()) {
    quint32 id = 0;
    bool visible = true;
    in >> id >> visible;
    if (in.status() != QDataStream::Ok) break;
    if (CXTPToolBar* bar = GetToolBar(id)) bar->SetVisible(visible);
  }
  return TRUE;
}

// The SAVE block of a chart: built from the store's and the layout's save
// texts, written whole to the chart's user files, and found again by an
// attribute to be handed to the settings.
#include "Persist.h"

#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DataEng.h"
#include "GateWnd.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/cstring.h"
#include "platform/path.h"

namespace kvc {
namespace {

std::string SaveTabs(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '\t'); }

// The file gets the new text whole or keeps the old one; its folder is
// made first.
int WriteWhole(const std::string& folder, const std::string& path, const std::string& text) {
  CreateCRTDir(folder.c_str());
  return platform::ReplaceFileContents(platform::NativePath(path), text, 0644) ? 1 : 0;
}

// Everything the chart shows goes before a saved chart is loaded: the
// markers, the non-time view, the panels and axes, the store's objects and
// the data engine's listeners.
void ClearChart(CGateWnd* gate) {
  CCtrlLayout* normal = gate->GetNormalLayout();
  CCtrlBuffer* store = gate->GetBuffer();
  if (normal) normal->ResetSel(0);
  if (store)
    for (int i = 0; i < store->GetPriceCount(); ++i) gate->RemoveMarkers(store->GetPrice(i), 3);
  if (gate->GetLayout() != normal) gate->ChangeChartType(0);
  if (normal) normal->ClearContents();
  if (gate->m_pDataEng) gate->m_pDataEng->Reset();
  if (store) store->ClearAll(1);
  gate->Refresh(1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string BuildChartInfo(CGateWnd* gate, int indent, int flags) {
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  std::string text =
      SaveTabs(indent) + GetSecStartStr("CHARTINFO") + GetPropStr("", "version", cfg ? cfg->m_sys.saveLoadVersion : 0) +
      ">\n";
  if (gate && gate->GetBuffer()) text += gate->GetBuffer()->GetSaveText(gate, indent + 1, flags);
  if (gate && gate->GetNormalLayout()) text += gate->GetNormalLayout()->GetSaveData(indent + 1, flags);
  return text + SaveTabs(indent) + GetSecEndStr("CHARTINFO");
}

std::string BuildSaveText(CGateWnd* gate, int indent, const std::string& key, const std::string& head, int flags) {
  return SaveTabs(indent) + GetSecStartStr("SAVE") + GetPropStr("", "key", key) + ">\n" + head +
         BuildChartInfo(gate, indent + 1, flags) + SaveTabs(indent) + GetSecEndStr("SAVE");
}

int SaveUserDataEx(CGateWnd* gate, CString* out, const char* folder, const char* file, const char* key,
                   const char* head, int indent, int flags) {
  if (!gate || !gate->GetCtrlCfg()) return 0;
  const std::string text = BuildSaveText(gate, indent, key ? key : "", head ? head : "", flags);
  if (out) {
    *out = CString(("\r\n" + text).c_str());
    return 1;
  }
  if (!file || !*file) return 0;
  const std::string dir = folder ? folder : "";
  return WriteWhole(dir, dir + file + gate->GetCtrlCfg()->m_strSymbolExt, text);
}

int SaveUserData(CGateWnd* gate, const char* file, const char* key, int flags) {
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!cfg || !file || !*file) return 0;
  const std::string& user = cfg->m_strUserDir.empty() ? cfg->m_strBaseDir : cfg->m_strUserDir;
  const std::string path = user + cfg->m_strUserStyleDir + file + cfg->m_strSymbolExt;
  return WriteWhole(FolderOf(path), path, BuildSaveText(gate, 0, key ? key : "", "", flags));
}

int ExLoadData(CGateWnd* gate, int fromFile, CXmlNode* node, const char* file, const char* attribute,
               const char* value) {
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (!cfg) return 0;
  if (fromFile) {
    if (!file || !*file || !attribute || !*attribute || !value || !*value) return 0;
    if (!gate->m_pLoadPack) gate->m_pLoadPack = new CXmlPack;
    // Nothing may keep pointing into the text that is replaced.
    cfg->SetLoadXNPos(nullptr);
    cfg->ResetUserSeries();
    if (gate->GetNormalLayout()) gate->GetNormalLayout()->DropPending();
    gate->m_pLoadPack->RemoveAll();
    if (!gate->m_pLoadPack->LoadXML(file) || !gate->m_pLoadPack->GetRoot()) return 0;
    node = gate->m_pLoadPack->GetRoot()->FindKeyNode("SAVE", st_Property{attribute, value});
  }
  if (!node) return 0;
  ClearChart(gate);
  gate->m_bDrawn = 0;
  const int fontSize = cfg->m_nFontSize;
  if (!cfg->LoadUserDataFromXml(node)) return 0;
  if (cfg->m_nFontSize != fontSize) gate->ApplyFont();
  return 1;
}

}  // namespace kvc

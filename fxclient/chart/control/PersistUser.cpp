// The user's own files of a chart: the user style read at creation, the
// per-chart saved chart read at creation, and the user price style written
// on request and applied to every new price object.
#include <strings.h>

#include <string>

#include "CtrlCfg.h"
#include "DrawObj.h"
#include "PropObj.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace {

bool UserTagIs(CXmlNode* node, const char* tag) {
  return node && ::strcasecmp(node->GetTagName().c_str(), tag) == 0;
}

// Keeps the trailing slash: "a/b/c" gives "a/b/", and a path without a slash gives an empty
// folder.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// An empty path means the configured style file. If the file cannot be read, InitUser is not
// called; otherwise it runs last, after the system axis records have been set.
int CCtrlCfg::LoadUserStyle(const std::string& path) {
  if (!m_sys.useUserstyle) return 0;
  const std::string file = path.empty() ? UserFolder() + m_strUserStyleDir + m_strUserStyleFile : path;
  CXmlPack pack;
  if (!pack.LoadXML(file)) return 0;
  if (UserTagIs(pack.GetRoot(), "CONFIG")) ReadSavedConfig(pack.GetRoot(), true);
  InitUser();
  return 1;
}

// Writes CONFIG as the root element, which is what LoadUserStyle looks for.
int CCtrlCfg::SaveUserStyle() {
  if (!m_sys.useUserstyle) return 0;
  const std::string path = UserFolder() + m_strUserStyleDir + m_strUserStyleFile;
  return WriteFileEx(FolderPart(path).c_str(), path.c_str(), GetSaveData(0, 0), 0);
}

int CCtrlCfg::LoadUserDataOnCreate(int) {
  // When loading is not permitted, the request counts as already made, so the block below is
  // skipped.
  if (!m_sys.permitLoad) m_bUserDataRequested = 1;
  if (!m_bUserDataRequested && m_nCreateMode == 0 && !m_strChartName.empty()) {
    const std::string path = UserFolder() + m_strUserStyleDir + m_strChartName + m_strSymbolExt;
    if (LoadDataFromFile(path, "")) LoadUserDataFromStorage(m_strChartKey);
  }
  m_bUserDataRequested = 1;
  return 1;
}

// A fixed style reports success without touching the pack. Otherwise the pack is emptied, which
// ends the life of nodes taken from it before.
int CCtrlCfg::LoadDataFromFile(const std::string& path, const std::string&) {
  m_bUserDataRequested = 1;
  if (m_bFixStyle) return 1;
  if (path.empty()) return 0;
  m_pUserPack->RemoveAll();
  return m_pUserPack->LoadXML(path) ? 1 : 0;
}

// The nodes found stay in m_pUserPack, because LoadUserDataFromXml keeps pointers to them.
CXmlNode* CCtrlCfg::LoadUserDataFromStorage(const std::string& key) {
  CXmlNode* root = m_pUserPack->GetRoot();
  CXmlNode* save = root ? root->FindKeyNode("SAVE", st_Property{"key", key}) : nullptr;
  return save && save->GetChildNode() ? LoadUserDataFromXml(save) : nullptr;
}

int CCtrlCfg::SetUPFData(const std::string& text) {
  const std::string path = UserFolder() + m_strUserStyleDir + m_strUserPriceFile;
  return WriteFileEx(FolderPart(path).c_str(), path.c_str(), text, 0);
}

// Applies to objects of kind 0 that have a property object. The file is parsed again on each call,
// and PROP must be the first child of DOBJ.
void CCtrlCfg::GetUPFData(CDrawObj* obj) {
  if (!obj || !m_sys.useDefprice || (static_cast<unsigned>(obj->GetType()) >> 16) != 0 || !obj->GetPropObj()) return;
  CXmlPack pack;
  if (!pack.LoadXML(UserFolder() + m_strUserStyleDir + m_strUserPriceFile)) return;
  CXmlNode* root = pack.GetRoot();
  if (UserTagIs(root, "DOBJ") && UserTagIs(root->GetChildNode(), "PROP"))
    obj->GetPropObj()->LoadUserData(root->GetChildNode());
}

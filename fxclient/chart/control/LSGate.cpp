// The chart window's side of the line studies: the chart unit a study
// lies in, whether the window still holds a study, attaching a study to
// a unit of its series, and dropping every study at once.
#include <strings.h>

#include "CtrlBuffer.h"
#include "DrawObj.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace {

// The unit below `head` (its siblings included) whose object is the study
// or holds it in one of its packs; `owner` gets that unit.
CCLChartUnit* FindLSUnit(CCLChartUnit* head, CDrawObj* study, CCLChartUnit*& owner) {
  for (CCLChartUnit* u = head; u; u = u->m_pNext) {
    if (CDrawObj* obj = u->GetObj()) {
      int group = 0;
      if (obj == study) {
        owner = u->m_pParent ? u->m_pParent : u;
        return u;
      }
      if (obj->BeLSObj(study, group)) {
        owner = u;
        return u;
      }
    }
    if (u->m_pChild)
      if (CCLChartUnit* found = FindLSUnit(u->m_pChild, study, owner)) return found;
  }
  return nullptr;
}

}  // namespace

int CGateWnd::GetObjDrawParam(CDrawObj* study, _ST_DRAW_PARAM& param) {
  if (!study || !m_pLayout) return 0;
  for (CCLPanel* panel : m_pLayout->m_arrPanel) {
    CCLChart* chart = panel ? panel->GetChart() : nullptr;
    if (!chart || chart->IsEmpty()) continue;
    CCLChartUnit* owner = nullptr;
    if (!FindLSUnit(chart->Root(), study, owner)) continue;
    m_pLayout->FillParam(param, nullptr);
    param.pRect = &chart->m_rcChart;
    CDrawObj* main = owner && owner->GetObj() && owner->GetObj() != study ? owner->GetObj() : study->GetDORef();
    param.pObj = main;
    param.pAxisY = main ? main->GetAxisY() : nullptr;
    return 1;
  }
  return 0;
}

int CGateWnd::HoldsLS(CDrawObj* study) {
  if (!study || !m_pBuffer) return 0;
  int group = 0;
  for (int i = 0; i < m_pBuffer->GetPriceCount(); ++i)
    if (CDrawObj* price = m_pBuffer->GetPrice(i); price && price->BeLSObj(study, group)) return 1;
  for (int i = 0; i < m_pBuffer->GetSeriesCount(); ++i)
    if (CDrawObj* series = m_pBuffer->GetSeries(i); series && series->BeLSObj(study, group)) return 1;
  _ST_DRAW_PARAM param;
  return GetObjDrawParam(study, param);
}

void CGateWnd::DropAllLS() {
  if (!m_pBuffer) return;
  CArray<CDrawObj*, CDrawObj*> owners;
  for (int i = 0; i < m_pBuffer->GetPriceCount(); ++i)
    if (CDrawObj* price = m_pBuffer->GetPrice(i)) owners.Add(price);
  for (int i = 0; i < m_pBuffer->GetSeriesCount(); ++i)
    if (CDrawObj* series = m_pBuffer->GetSeries(i)) owners.Add(series);
  for (CDrawObj* owner : owners) {
    if (m_pLayout) m_pLayout->RemoveLSUnits(owner);
    owner->RemLSAll();
  }
}

int CCtrlLayout::AddLSUnit(CCLPanel*, CCLChartUnit* parent, CDrawObj* study) {
  if (!parent || !study) return 0;
  auto* unit = new CCLChartUnit(m_pWnd);
  unit->SetObj(study);
  parent->AddChild(unit);
  return 1;
}

void CCtrlLayout::RemoveLSUnits(CDrawObj* owner) {
  for (CCLPanel* panel : m_arrPanel) {
    CCLChart* chart = panel ? panel->GetChart() : nullptr;
    CCLChartUnit* unit = chart ? chart->FindUnit(owner) : nullptr;
    if (!unit) continue;
    for (CCLChartUnit* child = unit->m_pChild; child;) {
      CCLChartUnit* next = child->m_pNext;
      CDrawObj* obj = child->GetObj();
      // Only the studies of the owner's packs: marker lines are line
      // studies too, but live with their markers.
      int group = 0;
      if (obj && obj != owner && owner->BeLSObj(obj, group)) {
        child->Detach();
        delete child;
      }
      child = next;
    }
  }
}

void CCLChartUnit::AddGroupChild(CCLChartUnit* u) {
  if (!u) return;
  if (!m_bGroup) {
    // The head's self-copy takes over the children the unit had.
    auto* self = new CCLChartUnit(m_pWnd);
    self->SetObj(m_pObj);
    self->m_pChild = m_pChild;
    if (m_pChild) m_pChild->m_pPrev = self;
    for (CCLChartUnit* c = m_pChild; c; c = c->m_pNext) c->m_pParent = self;
    m_pChild = nullptr;
    InsertFirstChild(self);
    m_bGroup = 1;
  }
  InsertFirstChild(u);
}

int CCLChartUnit::LoadLSInfo(CXmlNode* node) {
  if (!node || !m_pObj) return 0;
  int made = 0;
  for (CXmlNode* child = node->GetChildNode(); child; child = child->GetNextNode()) {
    if (strcasecmp(child->GetTagName().c_str(), "LSOBJ") != 0) continue;
    int key = -1;
    GetTransData(key, child->GetParam("key"));
    CDrawObj* study = SF_CreateLS(key);
    if (!study) continue;
    study->LoadUserData(child);
    m_pObj->AddLS(0, study);
    study->SetDORef(m_pObj);
    auto* unit = new CCLChartUnit(m_pWnd);
    unit->SetObj(study);
    AddGroupChild(unit);
    ++made;
  }
  return made;
}

#pragma once
// Property pages of controls: a dialog page from a template that edits
// the properties of one or more objects through their dispatch tables.
// The page's data exchange reads the first object's properties into the
// page controls, and in the saving direction writes every property whose
// page control now differs to all the objects.
#include <vector>

#include "platform/com/com.h"
#include "platform/mfc/dialog.h"

class COlePropertyPage : public CDialog {
  DECLARE_DYNAMIC(COlePropertyPage)

 public:
  COlePropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), captionId_(captionId) {}
  // The objects edited (not owned; they outlive the page).
  void SetObjects(std::vector<IDispatch*> objects) { objects_ = std::move(objects); }
  const std::vector<IDispatch*>& GetObjects() const { return objects_; }
  UINT CaptionId() const { return captionId_; }
  // Makes the page as a child of the frame that shows it.
  BOOL CreatePage(CWnd* frame) { return Create(m_nTemplateId, frame); }
  // The page's values go to the objects.
  BOOL Apply() { return UpdateData(TRUE); }

  // A property of the first object as a long; FALSE when it has none.
  BOOL GetLongProperty(const char* name, LONG* value) const;
  // Writes the property to every object.
  void SetLongProperty(const char* name, LONG value);

 private:
  UINT captionId_;
  std::vector<IDispatch*> objects_;
};

// Page control and property: the list position (combo box) or check
// state holds the property's value.
void DDP_CBIndex(CDataExchange* dx, int id, int& member, const char* property);
void DDP_Check(CDataExchange* dx, int id, int& member, const char* property);

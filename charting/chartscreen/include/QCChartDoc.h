#pragma once
// The document and child frame of chart screens shown in document frames
// (create mode 5, template "ChartDoc").
#include "QNChildFrm.h"
#include "QNDocTemplate.h"

class CChartDocument : public CQNDocument {
  DECLARE_DYNCREATE(CChartDocument)

 public:
  ~CChartDocument() override;
  // The first title set becomes the menu label of the chart screen made
  // last, when there is one; the label is used once.
  void SetTitle(const char* title) override;

 protected:
  CChartDocument() = default;
  DECLARE_MESSAGE_MAP()

 private:
  bool titled_ = false;
};

// The frame claims the chart tool bars 1151-1155, passes the main tool
// bar's chart controls to its screen and asks before its close box closes a
// chart that has started.
class CChartChildFrm : public CQNChildFrm {
  DECLARE_DYNCREATE(CChartChildFrm)

 public:
  ~CChartChildFrm() override;
  BOOL HasResourceID(UINT toolbarId) override;

 protected:
  CChartChildFrm() = default;
  void OnSysCommand(UINT id, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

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

class CChartChildFrm : public CQNChildFrm {
  DECLARE_DYNCREATE(CChartChildFrm)

 public:
  ~CChartChildFrm() override;

 protected:
  CChartChildFrm() = default;
  DECLARE_MESSAGE_MAP()
};

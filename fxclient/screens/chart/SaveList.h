#pragma once
// The request the chart's save and load tools hand the save-list dialog
// through its UsrData: which chart, save or load, and the file the user
// picks or names there. It lives in the tool handler for as long as the
// dialog runs; the two interfaces are borrowed.
#include <string>

struct IUXControl;
struct IUXGateWay;

struct SaveListRequest {
  IUXControl* chart = nullptr;  // the control whose UsrData is the chart's manager
  int mode = 0;                 // 1 save, 2 load
  std::string fileName;         // title + extension
  std::string title;
  std::string folder;
  std::string extension;        // with its dot
  IUXGateWay* gate = nullptr;   // of the tool that opened the dialog
};

// The manager's tool-file request: mode 1 saves the active chart under
// `title`, mode 2 loads `title` + `extension`. 0 when the manager was
// found, 1 without request, control or manager.
int ChartManagerToolFile(SaveListRequest* request);

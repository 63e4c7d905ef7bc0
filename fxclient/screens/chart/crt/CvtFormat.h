#pragma once
// The record format table of a chart: the layouts of the response records
// read from the chart environment's format element.
class CComNode;

class CCvtFormat {
 public:
  // Reads the first layout element: 1, or 0 without one.
  int Read(CComNode* first);

 private:
  int layouts_ = 0;
};

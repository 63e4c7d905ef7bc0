#pragma once
// Adds the rows of a dialog tab in character cells: labels, group boxes,
// value controls (every value a double, no text, no decimals), colour
// pickers, check boxes and number combos.
#include <cstdio>

#include "KVPLayout.h"
#include "KVPPage.h"

namespace kvp {

struct PageRows {
  CPropWnd* page;
  void Label(double x, double y, double cx, double cy, const char* key, const char* text, DWORD style = 0) {
    const _ST_POS_INFO pos = PosAt(x, y, cx, cy);
    page->AddCtrlPos(-1, &pos, 0, 0, Text(key, text), style, -1);
  }
  void Group(double x, double y, double cx, double cy, const char* key = nullptr, const char* text = "") {
    const _ST_POS_INFO pos = PosAt(x, y, cx, cy);
    page->AddCtrlPos(25, &pos, 0, 0, key ? Text(key, text) : CString(), 0, -1);
  }
  void Ctrl(int kind, int id, double x, double y, double cx, double cy, double value) {
    const _ST_POS_INFO pos = PosAt(x, y, cx, cy);
    page->AddCtrlPos(kind, &pos, id, value, "", 0, -1);
  }
  // A group box that keeps a value (the position groups 1025-1027).
  void ValueGroup(int id, double x, double y, double cx, double cy, const char* key, const char* text, double value) {
    const _ST_POS_INFO pos = PosAt(x, y, cx, cy);
    page->AddCtrlPos(25, &pos, id, value, Text(key, text), 0, -1);
  }
  void Radio(int id, double x, double y, double cx, const char* key, const char* text, double value) {
    const _ST_POS_INFO pos = PosAt(x, y, cx, 1.6);
    page->AddCtrlPos(22, &pos, id, value, Text(key, text), 0, -1);
  }
  // The sample chart (control 2304) across the top of a style tab, set up
  // by its one record.
  void Sample(double height, _ST_MULTIVAL record) {
    MultiValArray items;
    items.Add(record);
    const _ST_POS_INFO pos = PosAt(0.5, 0.5, 51, height);
    page->AddListCtrlPos(23, &pos, 2304, &items, "", 0);
  }
  // The "Style" group with line style (2312), colour (2313) and weight
  // (2314), its first row at `top`.
  void LineRows(double top, int style, DWORD colour, int weight) {
    Group(0.5, top - 2, 25, 10.5, "C-20001", "Style");
    Label(1, top, 11, 1.6, "C-10006", "Line Style");
    Ctrl(2, 2312, 12.5, top, 12, 10, style);
    Label(1, top + 2, 11, 1.6, "C-10007", "Line Color");
    Colour(2313, 12.5, top + 2, colour);
    Label(1, top + 4, 11, 1.6, "C-10008", "Line Weight");
    Ctrl(5, 2314, 12.5, top + 4, 12, 10, weight);
  }
  void Colour(int id, double x, double y, DWORD value) { Ctrl(17, id, x, y, 12, 1.6, static_cast<double>(value)); }
  void Check(int id, double x, double y, double cx, const char* key, const char* text, double value) {
    const _ST_POS_INFO pos = PosAt(x, y, cx, 1.6);
    page->AddCtrlPos(21, &pos, id, value, Text(key, text), 0, -1);
  }
  void Numbers(int id, double x, double y, double current, const char* format, int first, int step, int count) {
    MultiValArray items;
    _ST_MULTIVAL now;
    now.value = current;
    items.Add(now);
    for (int i = 0; i < count; ++i) {
      _ST_MULTIVAL e;
      e.value = first + i * step;
      char text[64];
      std::snprintf(text, sizeof text, format, e.value);
      e.text = text;
      items.Add(e);
    }
    const _ST_POS_INFO pos = PosAt(x, y, 6, 10);
    page->AddListCtrlPos(3, &pos, id, &items, "", 0);
  }
  void LineList(const int* codes, const char* const* keys, const char* const* texts) {
    MultiValArray items;
    for (int i = 0; i < 4; ++i) {
      _ST_MULTIVAL e;
      e.text = Text(keys[i], texts[i]);
      e.code = codes[i];
      items.Add(e);
    }
    const _ST_POS_INFO pos = PosAt(0.5, 2.5, 24.5, 10.5);
    page->AddListCtrlPos(16, &pos, 1801, &items, "", 0);
  }
};


}  // namespace kvp

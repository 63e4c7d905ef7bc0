/*
 * Turns the element tags of screen files into engine class IDs by searching one constant table
 * from the top at each lookup.
 */
#include "TagTable.h"

#include <cstring>

#include "platform/sjis_bytes.h"
#include "zb_eng/UXEngine.h"

namespace ux {

namespace {

struct TagRow {
  const char* tag;
  CLSID clsid;
};

// The first matching row wins, so a tag should appear only once, whatever its letter case.
constexpr TagRow kTags[] = {
    {"frame", CLSID_UXWndFrm},          {"mdi", CLSID_UXWndMFrm},
    {"dialog", CLSID_UXWndDialog},      {"flatbar", CLSID_UXWndFlatbar},
    {"mdiclient", CLSID_UXWndMClient},  {"export", CLSID_UXCtlGate},
    {"cell", CLSID_UXCtlCell},          {"edit", CLSID_UXCtlEdit},
    {"button", CLSID_UXCtlButton},      {"check", CLSID_UXCtlCheck},
    {"radio", CLSID_UXCtlRadio},        {"combobox", CLSID_UXCtlCombo},
    {"table", CLSID_UXCtlTable},        {"tab", CLSID_UXCtlTab},
    {"scroll", CLSID_UXCtlScrollBar},   {"grid", CLSID_UXCtlGrid},
    {"popup", CLSID_UXCtlPopup},        {"dockplace", CLSID_UXDockPlace},
    {"dockbar", CLSID_UXDockBar},       {"datarecord", CLSID_UXDataRecord},
    {"datarecordset", CLSID_UXDataRecordset}, {"datalink", CLSID_UXDataLinker},
};

}  // namespace

// The null test must stay ahead of strlen, which cannot take a null pointer.
CLSID ClassOfTag(const char* tag) {
  // Tags live in a buffer of 256 bytes: a longer one names no class.
  if (!tag || std::strlen(tag) > 255) return CLSID{};
  // "GRID" and "grid" both reach the row of CLSID_UXCtlGrid.
  for (const TagRow& row : kTags)
    if (platform::SameNameIgnoringCase(tag, row.tag)) return row.clsid;
  return CLSID{};
}

}  // namespace ux

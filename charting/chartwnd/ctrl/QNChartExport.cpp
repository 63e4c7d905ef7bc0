// The chart's contents on the clipboard and in files: the bar data as text
// (CSV), the picture as a bitmap or an enhanced metafile.
#include <cstdio>
#include <string>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDibFile.h"
#include "QuorvChartWnd.h"
#include "platform/path.h"
#include "platform/gdi.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/metafile.h"

// Two entry points share the kind numbers 0 for text, 1 for a bitmap and 2 for an enhanced
// metafile, and both get their drawings from the same two render helpers. Each helper reloads the
// display options of the charts, then draws the areas and the watermark into a context of its own
// instead of reading pixels off the window. A handle returned by a helper belongs to the caller:
// the clipboard takes it over when SetClipboardData succeeds, otherwise it is deleted here. A null
// handle means that nothing was rendered.
HBITMAP CQuorvChartWnd::RenderPicture() {
  CRect plot = m_objProp.m_rcChart;
  if (plot.Width() <= 0 || plot.Height() <= 0) return nullptr;
  CClientDC client(this);
  CDC memory;
  memory.CreateCompatibleDC(&client);
  CBitmap picture;
  // Made from the client context, because a fresh memory context holds a monochrome bitmap and
  // would yield another one.
  if (!picture.CreateCompatibleBitmap(&client, plot.Width(), plot.Height() + m_nTopOffset)) return nullptr;
  CBitmap* old = memory.SelectObject(&picture);
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) chart->LoadDisplayOptions();
  m_objProp.DrawAll(&memory, FALSE);
  m_objProp.DrawWatermark(&memory);
  // The bitmap must leave the context before it is handed on, since GDI will not let a selected
  // bitmap be used freely.
  memory.SelectObject(old);
  memory.DeleteDC();
  // Detach keeps the CBitmap destructor from deleting the handle that the caller now owns.
  return picture.Detach();
}

HENHMETAFILE__* CQuorvChartWnd::RenderMetafile(const char* path) {
  CClientDC client(this);
  CMetaFileDC metafile;
  if (!metafile.CreateEnhanced(&client, path, nullptr, "Chart")) return nullptr;
  metafile.SetBkMode(TRANSPARENT);
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) chart->LoadDisplayOptions();
  m_objProp.DrawAll(&metafile, FALSE);
  m_objProp.DrawWatermark(&metafile);
  return metafile.CloseEnhanced();
}

int CQuorvChartWnd::CopyToClipboard(int kind) {
  if (kind < 0 || kind > 2) return 0;
  if (!::OpenClipboard(GetSafeHwnd())) return 0;
  ::EmptyClipboard();
  if (kind == 0) {
    const std::string text = m_objProp.GetDataText().str();
    // The clipboard needs a movable block, and CF_TEXT ends at a null byte, hence the extra one:
    // "abc" takes 4 bytes.
    HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
    if (block) {
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
  } else if (kind == 2) {
    if (HENHMETAFILE metafile = RenderMetafile(nullptr))
      if (!SetClipboardData(CF_ENHMETAFILE, metafile)) ::DeleteEnhMetaFile(metafile);
  } else if (HBITMAP picture = RenderPicture()) {
    // The clipboard takes the bitmap over; readers ask for it as CF_DIB too.
    if (!SetClipboardData(CF_BITMAP, picture)) ::DeleteObject(picture);
  }
  ::CloseClipboard();
  Repaint();
  return 1;
}

int CQuorvChartWnd::ExportToFile(int kind, CString path, int, int) {
  const std::string native = platform::NativePath(path.str());
  if (kind == 0) {
    // Text mode: each line feed is written as CR LF.
    std::string text = m_objProp.GetDataText().str(), out;
    // Leaves room for one CR per 16 characters; shorter lines just make the string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return platform::ReplaceFileContents(native, out, 0644) ? 1 : 0;
  }
  if (kind == 2) {
    // Closing the metafile writes the file; null when it cannot be written.
    HENHMETAFILE metafile = RenderMetafile(path.GetString());
    if (!metafile) return 0;
    ::DeleteEnhMetaFile(metafile);
    return 1;
  }
  if (kind != 1) return 0;
  HBITMAP picture = RenderPicture();
  if (!picture) return 0;
  HGLOBAL dib = CreateDibFromBitmap(picture, nullptr);
  ::DeleteObject(picture);
  if (!dib) return 0;
  BOOL written = FALSE;
  // A failed write, such as on a full disk, throws in MFC; catching it here lets the DIB still be
  // freed below.
  try {
    CFile file;
    if (file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
      written = WriteDibFile(dib, file);
      file.Close();
    }
  } catch (CException* e) {
    e->Delete();
    written = FALSE;
  }
  GlobalFree(dib);
  return written ? 1 : 0;
}

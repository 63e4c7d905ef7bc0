// The chart-data import dialog.
#include "ImportFileDlg.h"

IMPLEMENT_DYNAMIC(CImportFileDlg, CFileDialog)

CImportFileDlg::CImportFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags,
                               const char* filter, CWnd* parent)
    : CFileDialog(open, defaultExt, fileName, flags | OFN_EXPLORER | OFN_HIDEREADONLY, filter, parent) {}

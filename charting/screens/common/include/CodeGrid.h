#pragma once
// What the screens that keep a grid of symbol codes share: reading the code
// the user typed, asking the symbol picker for codes, and adding, moving and
// deleting the grid's rows (row n holds a code in column 1; rows count from
// 1 and the grid's row count is the number of codes).
#include <optional>
#include <vector>

#include "platform/activex/spreadsheet.h"
#include "platform/mfc/cstring.h"

class CQNBaseDlg;

namespace screens {

// Makes the grid's window in the place of the dialog's control `id` (a frame
// the dialog keeps for it), with that id.
void PlaceGrid(CWnd* dialog, CSpreadSheet& grid, int id);

// A cell's text (Shift-JIS bytes) written and read.
void PutCellText(CSpreadSheet& grid, LONG col, LONG row, const CString& text);
CString CellText(CSpreadSheet& grid, LONG col, LONG row);

// The pieces of text before each separator, up to the first empty one.
std::vector<CString> SplitPieces(const CString& text, char separator);

// The code of the text in field `fieldId` of the dialog: the text (right
// blanks removed) when the master knows it as a code, else the code of the
// symbol of that name. Neither: "RAZU_INVALID_CODE" is shown, the field's
// text selected and focused, and the result is empty (as for a blank field).
CString InputCode(CWnd* dialog, int fieldId);
// Runs the symbol picker "QMSelectSymbol.DLL" modally over the owner: the
// codes it answers with OK (none after Cancel), or nothing when it cannot
// be opened.
std::optional<std::vector<CString>> PickCodes(CQNBaseDlg* owner);
// Whether the dialog's field has the focus (Enter there runs its Add).
bool FieldHasFocus(CWnd* dialog, int fieldId);
// Enables the button exactly while the field's text, right blanks removed,
// is not empty.
void EnableWhenFilled(CWnd* dialog, int fieldId, int buttonId);
// Puts the text into the field, selects all of it and focuses it.
void FocusField(CWnd* dialog, int fieldId, const CString& text);

// Makes (1, row) the active cell and selects columns 1 to lastCol of it;
// toTop scrolls the row to the top.
void SelectGridRow(CSpreadSheet& grid, LONG row, LONG lastCol, bool toTop);
// Inserts rows after the last one, each with its texts in columns 1, 2 ...,
// and makes the last of them active at the top.
void AppendGridRows(CSpreadSheet& grid, const std::vector<std::vector<CString>>& rows);
// The active row up or down by one (columns 1-2 selected after); nothing at
// the edges.
void MoveActiveRowUp(CSpreadSheet& grid);
void MoveActiveRowDown(CSpreadSheet& grid);
// Deletes the active row; the row at its place (or the new last row) becomes
// active with columns 1-2 selected, columns 1 to lastRowCols when it is the
// new last row.
void DeleteActiveRow(CSpreadSheet& grid, LONG lastRowCols);

}  // namespace screens

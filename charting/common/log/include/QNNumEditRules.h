#pragma once
// What the application's numeric edits (the chart window's, the chart
// screen's, the strategy options', the strategy wizard's and the quote
// board's CQNNumEdit) do alike: which typed character may become part of a
// number, how a value is written, how a text reads as a number, the integer
// a value gives, and the edit operations their own typing handlers perform.
// Each edit keeps its own choices (its blanks, its tolerance, what happens
// after a key) and calls these for the common part.
#include <optional>
#include <string>

#include "platform/mfc/controls.h"

// Whether a typed character may go into a numeric text at selection start
// `start`: control characters and digits always are candidates, "-" when
// negatives are allowed, "." when `decimals` is above 0. Against a
// non-empty text a second "." or "-" is refused, "." at the front, "-"
// anywhere but the front, and every character but backspace when the
// selection starts more than `decimals` places after the point.
bool FNumEditAcceptsChar(UINT ch, const std::string& text, int start, bool allowNegative, double decimals);
// The same test against the edit's own text and selection start.
bool FNumEditAccepts(const CEdit& edit, UINT ch, bool allowNegative, double decimals);

// The value in fixed notation with `decimals` (truncated) fraction digits,
// trimmed by FNumEditTrimZeros: 2.5 with 2 decimals gives "2.5".
std::string FNumEditWriteValue(double value, double decimals);

// Without a point: leading zeros go while more than one character remains
// ("007" gives "7", "000" gives "0"). With a point: trailing zeros go, then
// the point when it is last ("1.500" gives "1.5", "2.000" gives "2"). An
// empty text stays empty.
void FNumEditTrimZeros(std::string& text);

// One number (as strtod reads it, blanks before it allowed) followed by
// nothing but characters of `blanks`; its value goes to `value` when given.
bool FNumEditReadNumber(const char* text, const char* blanks, double* value = nullptr);

// The value truncated toward zero; 2147483647 and above give 2147483646,
// -2147483648 and below give -2147483647.
int FNumEditToInt(double value);

// The weight of the leading digit of |value| written with ten significant
// digits: 250 gives 100, 9.5 gives 1, 0.05 gives 0.01, 0 gives 1.
double FNumEditLeadingWeight(double value);

// A value lies below or above a bound only when it is further from it than
// the square root of the double epsilon (2^-26, about 1.49e-8).
constexpr double kNumEditTolerance = 1.4901161193847656e-08;
bool FNumEditBelow(double value, double bound);
bool FNumEditAbove(double value, double bound);
// The bound a value is brought back to: the minimum for a value below it,
// the maximum for one above it (by the tolerance above); none for a value
// inside the range.
std::optional<double> FNumEditClamp(double value, double minimum, double maximum);

// True when the text holds nothing but characters of `blanks`.
bool FNumEditIsBlank(const CString& text, const char* blanks);

// The edit's own part of a typed character, done by the handler so that the
// checks after it see the new text: backspace removes the selection or the
// character before the caret; a printable character replaces the selection.
void FNumEditTypeChar(CEdit& edit, UINT ch);
// The Delete key: removes the selection or the character after the caret.
void FNumEditDeleteForward(CEdit& edit);

// The key-down handling of the edits that handle their own typing: the
// backspace key goes to `typed` as its character (8), as typed characters
// do; the Delete key removes forward and calls `blank` when the text left
// holds nothing but characters of `blanks`. False for any other key, which
// is the edit's own.
template <class Typed, class Blank>
bool FNumEditKeyDown(CEdit& edit, UINT key, const char* blanks, Typed&& typed, Blank&& blank) {
  if (key == VK_BACK) {
    typed(UINT{8});
    return true;
  }
  if (key != VK_DELETE) return false;
  FNumEditDeleteForward(edit);
  CString text;
  edit.GetWindowText(text);
  if (FNumEditIsBlank(text, blanks)) blank();
  return true;
}

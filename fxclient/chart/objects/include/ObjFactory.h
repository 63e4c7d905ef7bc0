#pragma once
// The factory of chart objects by kind (high 16 bits of the type word) and
// code. Kinds whose objects the library does not hold give null.
class CDrawObj;

// A new object of the kind and code, owned by the caller; null for a kind
// or code without an object.
CDrawObj* EC_CreateDrawObj(int kind, int code);
// A new plot (kind 2) of the plot code, with a comment; null for a code
// without a class.
CDrawObj* EC_CreatePlot(int code);

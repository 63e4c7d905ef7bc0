#pragma once
// Marks a function on the back-test's path of every bar or every trade: it
// goes to the library's hot section, starting on a 64-byte boundary, so
// that its place there stays put when other code of the library changes.
#define QN_HOT [[gnu::hot, gnu::aligned(64)]]

#pragma once
// The body of a list item as a page file the screen's browser shows: one
// file per browser in the user's private temporary folder, rewritten or
// appended to as the body arrives in pages, removed when the screen closes.
// Bodies are the server's HTML: the folder is the user's own (mode 0700),
// the file is made anew without following a link, and the browser runs no
// script in it.
#include <string>

#include "platform/activex/webbrowser2.h"

namespace scrinfo {

// The user's private folder of page files, with its trailing '/'; empty
// when it cannot be made private.
std::string PageFolder();
// The page file of the browser: "web_%p.html" in the folder (empty when
// there is no private folder).
std::string PageFileOf(IWebBrowser2* browser);
// Writes the text (its bytes) into the browser's page file, appended or in
// place of what was there, and sends the browser to it; a text that is not
// empty makes the browser UI-active. False, with the browser left as it
// was, when the file cannot be written.
bool WriteBrowserPage(IWebBrowser2* browser, const std::string& html, bool append);
// The page file of the browser removed.
void RemoveBrowserPage(IWebBrowser2* browser);

// Every "\n" of the text as "<BR>".
std::string LineBreaksAsHtml(const std::string& text);
// The footer after the last page of a body of vendor "2": the vendor's
// rights line with the current UTC year, its terms and its logo linked to
// its site.
std::string NewsLegalNotice();

}  // namespace scrinfo

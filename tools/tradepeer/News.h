#pragma once
// tradepeer's information lists and bodies: the news list 5110 and the
// news bodies 5111, the system notices 5120, customer information 5130 and
// market information 5140 with their bodies 5121 and 5131.
//
// The lists answer a 4-digit row count and fixed rows (news: has-body 2,
// vendor 50, news id 50, date 20, sender 30, category 60, title 200; system
// notices: id 50, date 25, title 150; customer information the same plus
// status 2 ("1" read, "2" unread) and status text 20; market information:
// id 20, text 150, time 15, category 50, text 100). The news list takes the
// vendor ("0" or empty: all) from its request's first two bytes.
//
// A body reply is the item's record (news: vendor 50, id 50, body 4000;
// notices: id 50, date 25, title 150, sender 30, kind 2, status 2, body
// 4000), sent in as many pages as the body has: vendor "2"'s first news
// item comes in two pages. An unknown item has no body text. The switch
// "info_result <n>" answers the bodies with result n (0 again turns it
// off).
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::news {

// The switches of the lists; false for another name.
bool SetSwitch(const std::vector<std::string>& words);

// Answers the lists and bodies (`body` the request); false for another code.
bool Answer(int code, const std::string& body, std::vector<PartReply>& replies);

}  // namespace tradepeer::news

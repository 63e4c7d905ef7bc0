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
//
// Pushed notices: a client registers for one with an empty request of its
// real-time code (7511 news, 7512 news in the broker layout, 7513 system
// notice, 7514 customer information, 7515 market information, 7516 asset
// alarm, 7517 customer information and 7518 system notice of the broker
// variant), answered by nothing; stdin's "push notice <what> ..." then sends
// the record with the registration's key to every client registered:
//   news|newsb <action> <vendor> <id> <title>   (has-body "1")
//   sys|sysb <action> <id> <kind> <title>      (sysb: byte 228 "1")
//   usr|usrb <action> <id> <title>             (usrb: byte 237 "1")
//   mkt <action> <id> <category> <text>
//   alarm <2|3|4>                              (byte 23; date at 26)
// The switch "info_short 1" cuts every pushed record to half its layout.
#include <functional>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::news {

// The switches of the lists; false for another name.
bool SetSwitch(const std::vector<std::string>& words);

// Answers the lists and bodies (`body` the request); false for another code.
bool Answer(int code, const std::string& body, std::vector<PartReply>& replies);

// A registration of `client` for a pushed notice (nothing is answered);
// false for another code.
bool Register(const void* client, int code, int key);
// A client gone: its registrations with it.
void Forget(const void* client);

struct NoticePush {
  int code = 0, key = 0;
  std::string body;
};
// The records of a "push notice ..." line for `client` (none when it has
// not registered); false when the line is not one.
bool Pushes(const std::vector<std::string>& words, const void* client, std::vector<NoticePush>& out);

}  // namespace tradepeer::news

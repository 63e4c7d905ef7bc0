#pragma once
// The message texts the build code shows in the tests, as SQL that makes
// the message table of "msgdata2.db".
namespace buildtest {

inline const char* kBuildMessagesSql =
    "create table message(key text, value text);"
    "insert into message values('MEDU_MBOX_VERIFYSUCCESS', 'verified');"
    "insert into message values('MEDU_MBOX_NOWVERIFYING', 'verifying %s%s');"
    "insert into message values('MEDU_ERR_EMPTYCODE', 'no source in %s');"
    "insert into message values('MEDE_EXPORT_NOTVERIFIED', 'not verified:%s%s');"
    "insert into message values('MEDE_EXPORT_NOTVERIFIED_CHILD', 'does not compile:%s%s');"
    "insert into message values('MEDU_EXPORT_NODATA', 'no formula %s%s');";

}  // namespace buildtest

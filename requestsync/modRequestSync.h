#pragma once

// What the service-request sync program shares: its rule for SQL literals,
// its program INI file, read by a rule that never writes, and the folder of
// the request handheld's desktop table files.

#include "common/modIni.h"

#include <QString>

namespace tandrel::qrt {

// The SQL literal of a text: the bare word NULL when the text is blank,
// otherwise the text as it stands (not trimmed) with each apostrophe doubled,
// between apostrophes. A NUL in the text stays; the call-text translator
// refuses such a statement before anything is sent.
QString SqlValue(const QString& text);

// The program's INI file: Reqferry.ini in the program folder.
QString RequestSyncIniPath();
// The folder of the desktop table files (palmpilot/ in the program folder),
// with a trailing slash.
QString RequestTablesFolder();

// Reading the program's INI file: 254 characters at most, and a missing or
// empty key reads empty and is never written.
// The common request-sync rule, under the name the program's callers use.
IniReadRule RequestSyncIniRule();
QString ReadRequestSetting(const QString& key);

// The four connection settings of section "Settings". The password is the
// clear one: a protected value opened (empty when it does not open), a clear
// value of an earlier installation as it stands.
struct RequestConnectionSettings {
    QString user;
    QString password;
    QString server;
    QString database;
};
RequestConnectionSettings ReadRequestConnectionSettings();

} // namespace tandrel::qrt

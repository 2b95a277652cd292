#pragma once

#include <QString>

namespace tandrel {

// The gate in front of every guarded window and command: true when the
// logged-on user's security group may use the named object ("frmPriority",
// "frmAppGroup.cmdApply"); otherwise the user is told why and the answer is
// false. Never throws.
bool HasPermission(const QString& objectName);

// The reversible 8-bit scrambling of texts that other programs of the system
// share: each character up to code 255 is combined by exclusive or with the
// key; the same call scrambles and unscrambles, and the length never changes.
// Characters beyond the 8-bit range are left as they are.
void ScramblePassword(QString& password);

// The key: the setting "TR"/"ScrambleKey" (a number from 1 to 255) when the
// global options name one, else the default that every installation shares.
constexpr unsigned char kDefaultScrambleKey = 0xA7;
extern unsigned char gScrambleKey;

} // namespace tandrel

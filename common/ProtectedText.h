#pragma once

#include <QString>
#include <optional>

namespace tandrel {

// Secrets kept in the programs' INI files (the print server's SQL password,
// the sync programs' account passwords) rest there in protected form:
//
//   "enc1:" + base64(nonce (12 bytes) + ciphertext + tag (16 bytes))
//
// sealed with AES-256-GCM under the machine's key, 32 random bytes in the file
// "secret.key" of the machine-wide folder. The first protection on a machine
// creates that file, readable and writable by its owner alone (0600); a key
// file that others may read or write, that is not a plain file, that belongs
// to another user or that does not hold exactly 32 bytes is refused and never
// replaced, so no value is protected or recovered with it until it is mended.
//
// A value without the prefix is a clear value from before (typed into the
// file by hand); the callers use it as it stands and store it protected.

// The mark at the beginning of every protected value.
inline constexpr char kProtectedPrefix[] = "enc1:";

// The name of the key file in the machine-wide folder.
inline constexpr char kProtectionKeyFile[] = "secret.key";

// True when the text carries the mark of a protected value.
bool IsProtected(const QString& text);

// The protected form of a text (a fresh nonce each time, so the same text
// never gives the same form twice); nullopt when the key file cannot be
// created or read, or is refused.
std::optional<QString> ProtectText(const QString& clear);

// The clear text of a stored value: a value without the mark is a clear one
// and comes back as it is; a protected value gives its clear text, or nullopt
// when it does not open (another machine's key, a damaged or cut value, the
// key file missing or refused). The stored text itself never comes back for
// a protected value.
std::optional<QString> UnprotectText(const QString& stored);

} // namespace tandrel

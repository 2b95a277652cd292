#pragma once

#include <QByteArray>
#include <QString>

namespace tandrel {

// Passwords never travel to the database or rest in a table in a form that
// gives them back. Two forms are made here, on the workstation:
//
// - the application's own check value: a salted PBKDF2-SHA-256 hash of the
//   password in upper case (the logon compares passwords without regard to
//   letter case), as "pbkdf2-sha256$<iterations>$<salt>$<hash>" with the salt
//   and hash in base 64;
// - the verifier of the database login's password, in the form the server
//   stores it ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>"),
//   so that creating or changing a login never hands the server the plain
//   text.

constexpr int kAppHashIterations = 60000;
constexpr int kScramIterations = 4096;
// The handheld checks a technician's password against the stored hash at its
// own login, on a slow device: fewer rounds than the desktop's.
constexpr int kHandheldHashIterations = 10000;

// A new check value for a password, with a fresh random salt.
QString AppPasswordHash(const QString& password);
// True when the password (in any letter case) gives the stored check value.
bool AppPasswordMatches(const QString& password, const QString& stored);

// A handheld password's check value, in the same form as the application's
// but of the password exactly as typed: the handheld tells letter cases apart.
QString HandheldPasswordHash(const QString& password);
bool HandheldPasswordMatches(const QString& password, const QString& stored);

// The login verifier of a password; a fresh random salt unless one is given.
QString ScramVerifier(const QString& password, const QByteArray& salt = {}, int iterations = kScramIterations);

// The password as the server prepares it before hashing (SASLprep): spaces
// of other scripts become blanks, characters mapped to nothing are dropped,
// and the rest is normalised (NFKC). A text with characters the profile
// prohibits is used as it is, as the server does.
QString SaslPrep(const QString& password);

} // namespace tandrel

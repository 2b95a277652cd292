#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace tandrel {

namespace {

QByteArray randomSalt(int bytes) {
    QByteArray salt(bytes, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (char& c : salt)
        c = char(generator->bounded(256));
    return salt;
}

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations, 32);
}

QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Characters that RFC 3454 maps to nothing (table B.1).
bool mapsToNothing(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x1806 || c == 0x180B || c == 0x180C || c == 0x180D || c == 0x200B ||
           c == 0x200C || c == 0x200D || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Non-ASCII spaces (table C.1.2).
bool otherSpace(char32_t c) {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Characters the profile prohibits: controls, private use, non-characters,
// surrogates and the like (tables C.2 to C.9, in short).
bool prohibited(char32_t c) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000 || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return true;
    if (c >= 0xD800 && c <= 0xDFFF)
        return true;
    if ((c >= 0xFFF9 && c <= 0xFFFD) || (c >= 0x2FF0 && c <= 0x2FFB) || c == 0x0340 || c == 0x0341 ||
        (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x206A && c <= 0x206F) ||
        c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    return false;
}

} // namespace

QString SaslPrep(const QString& password) {
    bool ascii = true;
    for (QChar c : password)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return password;
    QString mapped;
    for (char32_t c : password.toUcs4()) {
        if (mapsToNothing(c))
            continue;
        if (otherSpace(c))
            c = U' ';
        mapped += QString::fromUcs4(&c, 1);
    }
    const QString normalised = mapped.normalized(QString::NormalizationForm_KC);
    for (char32_t c : normalised.toUcs4())
        if (prohibited(c))
            return password;
    return normalised;
}

namespace {

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" of a password as given.
QString pbkdf2Hash(const QString& password, int iterations) {
    const QByteArray salt = randomSalt(16);
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool pbkdf2Matches(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray actual = pbkdf2(password.toUtf8(), salt, iterations);
    if (actual.size() != expected.size())
        return false;
    unsigned char difference = 0;  // the same time whatever the first mismatch
    for (qsizetype i = 0; i < actual.size(); ++i)
        difference |= (unsigned char)(actual.at(i) ^ expected.at(i));
    return difference == 0;
}

} // namespace

QString AppPasswordHash(const QString& password) { return pbkdf2Hash(password.toUpper(), kAppHashIterations); }

bool AppPasswordMatches(const QString& password, const QString& stored) {
    return pbkdf2Matches(password.toUpper(), stored);
}

QString HandheldPasswordHash(const QString& password) { return pbkdf2Hash(password, kHandheldHashIterations); }

bool HandheldPasswordMatches(const QString& password, const QString& stored) {
    return pbkdf2Matches(password, stored);
}

QString ScramVerifier(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray useSalt = salt.isEmpty() ? randomSalt(16) : salt;
    const QByteArray salted = pbkdf2(SaslPrep(password).toUtf8(), useSalt, iterations);
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(useSalt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace tandrel

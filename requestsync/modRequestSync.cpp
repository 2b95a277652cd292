/*
 * Supplies the SQL literal rule, the paths and the settings of the sync program, with each setting
 * read from one INI section by one rule.
 */
#include "modRequestSync.h"

#include "common/modPaths.h"
#include "common/ProtectedText.h"

#include <QDir>

namespace tandrel::qrt {

QString SqlValue(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("NULL");
    // Trimming serves only the test above: O'Brien becomes 'O''Brien', a text with blanks around
    // it keeps them, and three blanks alone give NULL.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString RequestSyncIniPath() { return QDir(ProgramFolder()).filePath(QStringLiteral("Reqferry.ini")); }

// filePath ends without a slash, and clsRequestSync::TablePath joins folder and file name
// directly.
QString RequestTablesFolder() { return QDir(ProgramFolder()).filePath(QStringLiteral("palmpilot")) + QLatin1Char('/'); }

IniReadRule RequestSyncIniRule() { return IniReadRule::RequestSync(); }

QString ReadRequestSetting(const QString& key) {
    return ReadIni(QStringLiteral("Settings"), key, RequestSyncIniPath(), RequestSyncIniRule());
}

RequestConnectionSettings ReadRequestConnectionSettings() {
    RequestConnectionSettings s;
    s.user = ReadRequestSetting(QStringLiteral("User"));
    s.password = UnprotectText(ReadRequestSetting(QStringLiteral("Password"))).value_or(QString());
    s.server = ReadRequestSetting(QStringLiteral("Server"));
    s.database = ReadRequestSetting(QStringLiteral("Database"));
    return s;
}

} // namespace tandrel::qrt

#include "modHandheldTables.h"

#include "common/modOdbc.h"
#include "common/TandrelError.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableSchema.h"

#include <QFile>
#include <QFileInfo>

namespace tandrel {

namespace {

const QString kVersionTable = QStringLiteral("TRVERSIO");

// The numbers of the failures of these procedures' own: a file that cannot
// be deleted, a server list that cannot be had.
constexpr long kErrFileAccess = 75;
constexpr long kErrNoServerVersions = 9;

// The path of the version table in the user's handheld folder.
QString versionTablePath(const clsSyncState& state) {
    QString table = kVersionTable;
    return state.UserFolder + HandheldFileName(state, table);
}

// Opens the version table in pdbVersion; false (and the sync log's line)
// when it cannot be opened.
bool openVersionTable(clsSyncState& state) {
    const QString path = versionTablePath(state);
    const long opened = state.pdbVersion.Open(path);
    if (opened == 0)
        return true;
    state.Log(QStringLiteral("Error opening ") + path + QStringLiteral(" database (#") + QString::number(opened) +
              QLatin1Char(')'));
    return false;
}

// Moves the version table's cursor to the first row of the table's name;
// false at the end of the rows.
bool findVersionRow(tables::Recordset& rows, const QString& tableName) {
    const QString wanted = tableName.toUpper();
    for (; !rows.Eof(); rows.MoveNext())
        if (rows.Fields(QStringLiteral("Name")).Value().Text().toUpper() == wanted)
            return true;
    return false;
}

// Closes the version table without its changes when a failure leaves it.
struct VersionTableGuard {
    tables::PdbData& pdb;
    bool done = false;
    ~VersionTableGuard() {
        if (!done)
            pdb.Close(false);
    }
};

} // namespace

QStringList HandheldTables() { return tables::TechnicianTables(); }

QString HandheldFileName(const clsSyncState& state, QString& tableName) {
    if (tableName.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive))
        tableName.chop(4);
    return tables::PalmTableFileName(state.Settings.CreatorString, tableName);
}

bool CopyTableTemplate(clsSyncState& state, const QString& tableName, const QString& packageFolder,
                       const QString& userFolder) {
    QString table = tableName;
    try {
        const QString file = HandheldFileName(state, table);
        const QString target = userFolder + file;
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw TandrelError(kErrFileAccess, QStringLiteral("CopyTableTemplate"),
                               QStringLiteral("The table file %1 cannot be deleted.").arg(target));
        const QString packaged = packageFolder + QLatin1String(tables::kPalmPackageFolder) + QLatin1Char('/') + file;
        tables::CopyTableFile(QFileInfo(packaged).isFile() ? packaged : packageFolder + file, target);
        return true;
    } catch (const std::exception& e) {
        state.AddLogLine(ErrorText(e) + QStringLiteral(" [") + table + QStringLiteral("]\n") +
                         QStringLiteral("Synchronization not recommended."));
        return false;
    }
}

QString GetHandheldTableVersion(clsSyncState& state, const QString& tableName) {
    if (!openVersionTable(state)) {
        state.pdbVersion.Close(false);
        return {};
    }
    VersionTableGuard guard{state.pdbVersion};
    const std::shared_ptr<tables::Recordset> rows = state.pdbVersion.Recordset();
    QString version;
    if (findVersionRow(*rows, tableName))
        version = rows->Fields(QStringLiteral("Version")).Value().Text();
    rows->Close();
    guard.done = true;
    state.pdbVersion.Close(false);
    return version;
}

void SetHandheldTableVersion(clsSyncState& state, const QString& tableName, const QString& version) {
    if (!openVersionTable(state))
        return;
    VersionTableGuard guard{state.pdbVersion};
    const std::shared_ptr<tables::Recordset> rows = state.pdbVersion.Recordset();
    if (findVersionRow(*rows, tableName)) {
        rows->Edit();
    } else {
        rows->AddNew();
        rows->Fields(QStringLiteral("Name")).SetValue(tableName);
    }
    rows->Fields(QStringLiteral("Version")).SetValue(version);
    rows->Update();
    rows->Close();
    guard.done = true;
    // A version that did not reach the file must not pass for written.
    if (const long closed = state.pdbVersion.Close(true); closed != 0)
        throw TandrelError(closed, QStringLiteral("SetHandheldTableVersion"), state.pdbVersion.LastErrorText());
}

QString GetServerVersionDate(clsSyncState& state, const QString& tableName) {
    try {
        if (state.ServerVersions.empty()) {
            StatementGuard statement;
            if (OdbcExecute(OdbcConnectionInfo, QStringLiteral("sp_GetSyncTableList"), true)) {
                const QString source = QStringLiteral("GetServerVersionDate");
                while (state.FetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
                    state.ServerVersions.emplace_back(ResultCell(1, source), ResultCell(2, source));
            }
        }
        if (state.ServerVersions.empty())
            throw TandrelError(kErrNoServerVersions, QStringLiteral("GetServerVersionDate"),
                               QStringLiteral("The server gave no versions of the handheld tables."));
        for (const auto& [name, version] : state.ServerVersions)
            if (name.toUpper() == tableName)
                return version;
        return {};
    } catch (const std::exception& e) {
        const QString text = ErrorText(e);
        state.AddLogLine(text);
        state.Log(QStringLiteral("Error detected in GetServerVersionDate() - ") + text);
        return {};
    }
}

} // namespace tandrel

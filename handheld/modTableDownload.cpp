#include "modTableDownload.h"

#include "modHandheldTables.h"
#include "modUpload.h"

#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

namespace tandrel {

namespace {

using P = DownloadParameters;

// clang-format off
const std::vector<DownloadMember> kMembers = {
    {"SyncBuilding", "TRBUILDI", "sp_PDASyncBuilding", P::Serial, {"BUILDINGID", "DESC"}},
    {"SyncClassCodeProblem", "TRCCPROB", "sp_PDASyncClassCodeProblem", P::None, {"ID", "CLASSCODE", "DESC"}},
    {"SyncClassCodeSolutionCategory", "TRCCSCATEG", "sp_PDASyncClassCodeSolutionCategory", P::None,
     {"CCSOLCATID", "CLASSCODE", "DESC"}},
    {"SyncClassCodeSolution", "TRCCSOL", "sp_PDASyncClassCodeSolution", P::None,
     {"CCSOLID", "CLASSCODE", "DESC", "CCSOLCATID"}},
    {"SyncCostCenter", "TRCOSTCE", "sp_PDASyncCostCenter", P::Serial, {"COSTCENTER", "DESC"}},
    {"SyncEmployee", "TREMPLOY", "sp_PDASyncEmployee", P::Serial, {"EMPNO", "NAME", "MAJORLOC", "PASSWORD", "WORKGROUP"}},
    {"SyncEquipment", "TREQUIP", "sp_PDASyncEquipment", P::Serial, {"EQUIPMENT", "MAJORLOC", "CLASSCODE", "DESC"}},
    {"SyncFailureCode", "TRFAILCO", "sp_PDASyncFailureCode", P::None, {"CODE", "DESC"}},
    {"SyncFloor", "TRFLOOR", "sp_PDASyncFloor", P::Serial, {"FLOORID", "BUILDINGID", "DESC"}},
    {"SyncMajorLocation", "TRMAJOR", "sp_PDASyncMajorLocation", P::Serial, {"MAJORLOC", "DESC"}},
    {"SyncMinorLocation", "TRMINORL", "sp_PDASyncMinorLocation", P::Serial, {"CODE", "DESC", "MAJORLOC"}},
    {"SyncParts", "TRPARTS", "sp_PDASyncPart", P::Serial, {"PARTNO", "DESC"}},
    {"SyncPriority", "TRPRIORI", "sp_PDASyncPriority", P::Serial, {"CODE", "DESC"}},
    {"SyncProblemCategory", "TRPCATEG", "sp_PDASyncProblemCategory", P::Serial, {"PROBLEMID", "PROBLEM"}},
    {"SyncProblemDescription", "TRPDESC", "sp_PDASyncProblemDescription", P::Serial, {"PROBLEMID", "PROBLEM"}},
    {"SyncRoom", "TRROOM", "sp_PDASyncRoom", P::Serial, {"BUILDINGID", "FLOORID", "ROOMID", "DESC"}},
    {"SyncSetting", "TRSETTIN", "sp_PDASyncSetting", P::Serial, {"DESC", "TYPE", "VALUE"}},
    {"SyncSolutionCategory", "TRSCATEG", "sp_PDASyncSolutionCategory", P::Serial, {"SOLUTIONID", "SOLUTION"}},
    {"SyncSolutionDescription", "TRSDESC", "sp_PDASyncSolutionDescription", P::Serial, {"SOLUTIONID", "SOLUTION"}},
    {"SyncSubsystem", "TRSUBSYS", "sp_PDASyncSubsystem", P::Serial, {"SUBSYSTEM", "DESC"}},
    {"SyncSystem", "TRSYSTEM", "sp_PDASyncSystem", P::Serial, {"SYSTEM", "DESC"}},
    {"SyncWorkgroup", "TRWORKGR", "sp_PDASyncWorkgroup", P::Serial, {"WORKGROUP", "DESC"}},
    {"SyncWorkRequest", "TRWORKRE", "sp_PDASyncWorkrequest", P::SerialAndDays,
     {"WORKREQNO", "MAJORLOC", "WORKGROUP", "REQDATE", "MINORLOC", "EQUIPMENT", "COSTCENTER", "PROBLEM",
      "BUILDINGID", "FLOORID", "ROOMID", "SYSTEM", "SUBSYSTEM", "HASENTRY", "WORKTYPE", "PRIORITY", "LOCATION",
      "CLASSCODE", "REQNAME", "REQPHONE", "COSTCTRNAM"}},
    {"SyncWorktype", "TRWORKTY", "sp_PDASyncWorktype", P::Serial,
     {"WORKTYPE", "DESC", "UTILCODEID", "WORKCLASS", "FAILCODE", "PRIORITY", "WOREQUIRED", "ALLOWPARTS", "SHOWSIG"}},
};
// clang-format on

// The download's table file: open in pdb from the open to the close.
class OpenTable {
public:
    explicit OpenTable(tables::PdbData& pdb) : pdb_(pdb) {}
    // Whatever left the table open leaves the file as it was.
    ~OpenTable() { drop(); }

    std::shared_ptr<tables::Recordset> rows;

    // The changes stay out of the file; further failures do not count.
    void drop() {
        try {
            if (rows)
                rows->Close();
        } catch (...) {
        }
        rows.reset();
        pdb_.Close(false);
    }
    // The changes go into the file; a close that kept nothing is an error.
    void keep(const QString& source) {
        rows->Close();
        rows.reset();
        if (const long closed = pdb_.Close(true); closed != 0)
            throw TandrelError(closed, source, pdb_.LastErrorText());
    }

private:
    tables::PdbData& pdb_;
};

// What became of the statement: it did not run, a fetch failed, or every row
// it gave is in the table.
enum class Refill { NotRun, FetchFailed, Done };

Refill refill(clsSyncState& state, const DownloadMember& member, const QString& statement, tables::Recordset& rows) {
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, statement, true))
        return Refill::NotRun;
    const QString source = QLatin1String(member.name);
    const int columns = OdbcConnectionInfo.ColumnCount;
    if (columns == 0)
        return Refill::Done;
    for (;;) {
        const short fetched = state.FetchRow(OdbcConnectionInfo, ResultRow);
        if (fetched == kFetchEnd)
            return Refill::Done;
        if (fetched != kFetchRow)
            return Refill::FetchFailed;
        if (columns < int(member.fields.size()))
            throw TandrelError(kErrInvalidArgument, source,
                               QStringLiteral("A row of %1 ends after column %2; the table %3 has %4 fields to fill.")
                                   .arg(QLatin1String(member.procedure))
                                   .arg(columns)
                                   .arg(QLatin1String(member.table))
                                   .arg(member.fields.size()));
        rows.AddNew();
        for (size_t k = 0; k < member.fields.size(); ++k)
            rows.Fields(QLatin1String(member.fields[k])).SetValue(ResultCell(int(k) + 1, source));
        rows.Update();
    }
}

} // namespace

const std::vector<DownloadMember>& DownloadMembers() { return kMembers; }

const DownloadMember* FindDownload(const QString& nameOrTable) {
    for (const DownloadMember& m : kMembers)
        if (nameOrTable.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0 ||
            nameOrTable.compare(QLatin1String(m.table), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QString DownloadStatement(const clsSyncState& state, const DownloadMember& member) {
    QString text = QLatin1String(member.procedure);
    if (member.parameters != P::None)
        text += QStringLiteral(" @palmpilotsn = ") + SqlQuote(state.HandheldSerialNumber);
    if (member.parameters == P::SerialAndDays)
        text += QStringLiteral(", @days = ") + QString::number(state.Days);
    return text;
}

bool SyncTable(clsSyncState& state, const DownloadMember& member, bool force) {
    const QString name = QLatin1String(member.name);
    const QString finished = QStringLiteral("Finished ") + name + QStringLiteral("()");
    OpenTable table(state.pdb);
    try {
        state.LogBoth(QStringLiteral("Starting ") + name + QStringLiteral("()"));
        const QString statement = DownloadStatement(state, member);
        QString tableName = QLatin1String(member.table);
        const QString path = state.UserFolder + HandheldFileName(state, tableName);

        const QString handheldVersion = GetHandheldTableVersion(state, tableName);
        const QString serverVersion = GetServerVersionDate(state, tableName);
        state.Log(QStringLiteral("   PDA Version: ") + handheldVersion);
        state.Log(QStringLiteral("   Server Version: ") + serverVersion);
        if (serverVersion == handheldVersion && !handheldVersion.isEmpty() && !force) {
            state.LogBoth(QStringLiteral("   ") + path + QStringLiteral(" table doesn't need to be sync'd"));
            state.Log(finished);
            return true;
        }

        state.Log(QStringLiteral("   Opening ") + path + QStringLiteral(" database"));
        if (const long opened = state.pdb.Open(path); opened != 0) {
            state.Log(QStringLiteral("   Error #") + QString::number(opened) +
                      QStringLiteral(" while opening database"));
            state.Log(finished);
            return true;
        }
        table.rows = state.pdb.Recordset();

        state.Log(QStringLiteral("   Remove all records"));
        while (!table.rows->Eof()) {
            table.rows->Delete();
            table.rows->MoveNext();
        }

        state.Log(QStringLiteral("   Execute SQL query"));
        // A statement that failed, or stopped in the middle of its rows,
        // leaves the handheld the table it has: nothing of the emptying or of
        // the rows taken so far goes into the file.
        if (refill(state, member, statement, *table.rows) != Refill::Done) {
            table.drop();
            state.Log(finished);
            return false;
        }

        state.Log(QStringLiteral("   Close database"));
        table.keep(name);
        state.ChangedTableList += tableName + QLatin1Char('|');

        state.Log(QStringLiteral("   Update PDA version table"));
        SetHandheldTableVersion(state, tableName, serverVersion);
        state.Log(finished);
        return true;
    } catch (const std::exception& e) {
        const QString text = ErrorText(e);
        state.AddLogLine(text);
        state.Log(QStringLiteral("Error detected on ") + name + QStringLiteral("() - ") + text);
        table.drop();
        return false;
    }
}

void SyncAllTables(clsSyncState& state) {
    for (const DownloadMember& member : kMembers) {
        SyncTable(state, member, state.Force);
        UploadFaultPoint("download");
    }
}

} // namespace tandrel

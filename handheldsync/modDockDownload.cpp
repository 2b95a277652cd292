#include "modDockDownload.h"

#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"
#include "handheld/tables/DBEngine.h"

namespace tandrel::dockhand {

namespace {

using tables::DBEngine;

const QString kWorkRequests = QStringLiteral("TRWORKRE.MDB");

// A file opened for one step; closed when the step ends, however it ends.
class OpenFile {
public:
    explicit OpenFile(const QString& path) : db_(DBEngine::OpenDatabase(path)) {}
    ~OpenFile() {
        try {
            db_->Close();
        } catch (...) {
        }
    }
    tables::Database* operator->() { return db_.get(); }

private:
    std::shared_ptr<tables::Database> db_;
};

QString versionQuery(const QString& table) {
    // The table names are the member table's own, never the handheld's.
    return QStringLiteral("SELECT Name, Version FROM SFTable WHERE Name='") + table + QLatin1Char('\'');
}

QString handheldVersion(clsDockState& state, const QString& table) {
    OpenFile versions(state.DeskFile(QStringLiteral("TRVERSIO.MDB")));
    std::shared_ptr<tables::Recordset> row = versions->OpenRecordset(versionQuery(table));
    if (row->Eof())
        return {};
    row->MoveFirst();
    return row->Fields(QStringLiteral("Version")).Value().Text();
}

void stampVersion(clsDockState& state, const QString& table, const QString& version) {
    OpenFile versions(state.DeskFile(QStringLiteral("TRVERSIO.MDB")));
    std::shared_ptr<tables::Recordset> row = versions->OpenRecordset(versionQuery(table));
    if (!row->Eof()) {
        row->MoveFirst();
        row->Edit();
    } else {
        row->AddNew();
        row->Fields(QStringLiteral("Name")).SetValue(table);
    }
    row->Fields(QStringLiteral("Version")).SetValue(version);
    row->Update();
}

// Empties the table file and fills it with the procedure's rows; false when
// the procedure or a fetch failed. Runs inside the caller's transaction.
bool refill(clsDockState& state, const TableMember& member, const QString& statement) {
    OpenFile file(state.DeskFile(QString::fromLatin1(member.file)));
    std::shared_ptr<tables::Recordset> rows = file->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
    if (rows->RecordCount() > 0) {
        rows->MoveFirst();
        while (!rows->Eof()) {
            rows->Delete();
            rows->MoveNext();
        }
    }
    StatementGuard freed;
    if (!OdbcExecute(OdbcConnectionInfo, statement, true) || OdbcConnectionInfo.ColumnCount <= 0)
        return false;
    // Each field of the file takes the result column of its place in the
    // member's list; a field the list does not name keeps its default.
    std::vector<int> columnOf(size_t(rows->FieldCount()), 0);
    for (int i = 0; i < rows->FieldCount(); ++i) {
        const QString name = rows->Fields(i).Name().toUpper();
        for (size_t k = 0; k < member.fields.size(); ++k)
            if (name == QLatin1String(member.fields[k]))
                columnOf[size_t(i)] = int(k) + 1;
    }
    for (;;) {
        const short fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow);
        if (fetched == kFetchEnd)
            return true;
        if (fetched != kFetchRow)
            return false;
        rows->AddNew();
        for (int i = 0; i < rows->FieldCount(); ++i)
            if (columnOf[size_t(i)] > 0)
                rows->Fields(i).SetValue(ResultCell(columnOf[size_t(i)], QString::fromLatin1(member.procedure)));
        rows->Update();
    }
}

} // namespace

const std::vector<TableMember>& TableMembers() {
    static const std::vector<TableMember> members = {
        {"TRBUILDI.MDB", "sp_eeTRbuildi", {"BUILDINGID", "DESC"}},
        {"TRCCPROB.MDB", "sp_eeTRccprob", {"ID", "CLASSCODE", "DESC"}},
        {"TRCCSCATEG.MDB", "sp_eeTRccscateg", {"CCSOLCATID", "CLASSCODE", "DESC"}},
        {"TRCCSOL.MDB", "sp_eeTRccsol", {"CCSOLID", "CLASSCODE", "DESC", "CCSOLCATID"}},
        {"TRCOSTCE.MDB", "sp_eeTRcostce", {"COSTCENTER", "DESC"}},
        {"TREMPLOY.MDB", "sp_eeTRemploy", {"EMPNO", "NAME", "MAJORLOC", "PASSWORD", "WORKGROUP"}},
        {"TREQUIP.MDB", "sp_eeTRequip", {"EQUIPMENT", "MAJORLOC", "CLASSCODE", "DESC"}},
        {"TRFAILCO.MDB", "sp_eeTRfailco", {"CODE", "DESC"}},
        {"TRFLOOR.MDB", "sp_eeTRfloor", {"FLOORID", "BUILDINGID", "DESCRIPTION"}},
        {"TRMAJOR.MDB", "sp_eeTRmajor", {"MAJORLOC", "DESC"}},
        {"TRMINORL.MDB", "sp_eeTRminorl", {"CODE", "DESC", "MAJORLOC"}},
        {"TRPARTS.MDB", "sp_eeTRparts", {"PARTNO", "DESC"}},
        {"TRPRIORI.MDB", "sp_eeTRpriori", {"CODE", "DESC"}},
        {"TRPCATEG.MDB", "sp_eeTRpcateg", {"PROBLEMID", "PROBLEM"}},
        {"TRPDESC.MDB", "sp_eeTRpdesc", {"PROBLEMID", "PROBLEM"}},
        {"TRROOM.MDB", "sp_eeTRroom", {"ROOMID", "FLOORID", "BUILDINGID", "DESC"}},
        {"TRSETTIN.MDB", "sp_eeTRsettin", {"DESC", "TYPE", "VALUE"}},
        {"TRSCATEG.MDB", "sp_eeTRscateg", {"SOLUTIONID", "SOLUTION"}},
        {"TRSDESC.MDB", "sp_eeTRsdesc", {"SOLUTIONID", "SOLUTION"}},
        {"TRSUBSYS.MDB", "sp_eeTRsubsys", {"SUBSYSTEM", "DESC"}},
        {"TRSYSTEM.MDB", "sp_eeTRsystem", {"SYSTEM", "DESC"}},
        {"TRWORKGR.MDB", "sp_eeTRworkgr", {"WORKGROUP", "DESC"}},
        {"TRWORKRE.MDB", "sp_eeTRworkre", {"WORKREQNO",  "MAJORLOC", "WORKGROUP",  "REQDATE",  "MINORLOC", "EQUIPMENT",
                                           "COSTCENTER", "PROBLEM",  "BUILDINGID", "FLOORID",  "ROOMID",   "SYSTEM",
                                           "SUBSYSTEM",  "HASENTRY", "WORKTYPE",   "PRIORITY", "LOCATION", "CLASSCODE",
                                           "REQNAME",    "REQPHONE", "COSTCTRNAM"}},
        {"TRWORKTY.MDB",
         "sp_eeTRworkty",
         {"WORKTYPE", "DESC", "UTILCODEID", "WORKCLASS", "FAILCODE", "PRIORITY", "WOREQUIRED", "ALLOWPARTS",
          "SHOWSIG"}},
    };
    return members;
}

QStringList QueuedTableFiles() {
    QStringList files;
    for (const TableMember& m : TableMembers())
        files.append(QString::fromLatin1(m.file));
    // The solutions go back before their categories.
    files.swapItemsAt(files.indexOf(QStringLiteral("TRCCSCATEG.MDB")), files.indexOf(QStringLiteral("TRCCSOL.MDB")));
    return files;
}

QString TableStatement(const TableMember& member, const QString& serial, const QString& location, const QString& days) {
    QString text = QString::fromLatin1(member.procedure) + QStringLiteral("  @deviceid=") + SqlLiteral(serial) +
                   QStringLiteral(", @majorlocid=") + SqlLiteral(location);
    if (QLatin1String(member.file) == kWorkRequests)
        text += QStringLiteral(", @days=") + SqlLiteral(days);
    return text;
}

QString ServerTableVersion(const QString& table) {
    QString version;
    StatementGuard freed;
    if (OdbcExecute(OdbcConnectionInfo, QStringLiteral("sp_eeTRversio @name= ") + SqlLiteral(table), true)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            version = ResultRow.value(1);
    }
    return version;
}

RefreshResult SyncTable(clsDockState& state, const TableMember& member, bool force, const QString& location) {
    const QString table = member.Table();
    tables::Workspace& workspace = DBEngine::DefaultWorkspace();
    try {
        const QString statement = TableStatement(member, state.SerialNumber, location, state.Days);
        const QString server = ServerTableVersion(table);
        if (!force && !server.isEmpty() && handheldVersion(state, table) == server)
            return RefreshResult::UpToDate;

        workspace.BeginTrans();
        bool refilled = false;
        try {
            refilled = refill(state, member, statement);
        } catch (...) {
            workspace.Rollback();
            throw;
        }
        if (!refilled) {
            workspace.Rollback();
            return RefreshResult::NotRefilled;
        }
        workspace.CommitTrans();
        // The file holds the new rows now: it goes to the handheld whatever
        // becomes of its version, which at worst makes the next HotSync
        // refill it again.
        state.ChangedTableList += QString::fromLatin1(member.file) + QLatin1Char('|');
        stampVersion(state, table, server);
        return RefreshResult::Refilled;
    } catch (const std::exception& e) {
        if (workspace.InTransaction())
            workspace.Rollback();
        state.AddLogLine(ErrorText(e));
        return RefreshResult::Failed;
    }
}

void SyncAllTables(clsDockState& state, bool force, const QString& location) {
    for (const TableMember& member : TableMembers())
        SyncTable(state, member, force, location);
}

} // namespace tandrel::dockhand

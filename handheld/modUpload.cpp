#include "modUpload.h"

#include "clsPDAEvent.h"
#include "modHandheldTables.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/TandrelError.h"

#include <csignal>
#include <functional>
#include <map>
#include <QFile>
#include <string>
#include <unistd.h>

namespace tandrel {

namespace {

// The upload's table file, open in pdb from the open to the close.
struct UploadTable {
    clsSyncState& state;
    std::shared_ptr<tables::Recordset> rows;

    // The error path: whatever was deleted stays deleted; further failures
    // do not count.
    void closeQuietly() {
        try {
            if (rows)
                rows->Close();
        } catch (...) {
        }
        rows.reset();
        state.pdb.Close(true);
    }
};

// A text field's value, or nothing when it is Null.
void readText(tables::Recordset& rows, const char* field, QString& target) {
    const tables::FieldValue value = rows.Fields(QLatin1String(field)).Value();
    if (!value.IsNull())
        target = value.Text();
}

float readLeadingNumber(tables::Recordset& rows, const char* field) {
    const tables::FieldValue value = rows.Fields(QLatin1String(field)).Value();
    return value.IsNull() ? 0.0f : float(LeadingNumber(value.Text()));
}

void readEvent(tables::Recordset& rows, clsPDAEvent& event) {
    const float hours = readLeadingNumber(rows, "WorkHours");
    const float minutes = readLeadingNumber(rows, "WorkMin");
    readText(rows, "ID", event.ID);
    readText(rows, "Priority", event.Priority);
    readText(rows, "MajorLoc", event.MajorLoc);
    readText(rows, "MinorLoc", event.MinorLoc);
    readText(rows, "CostCenter", event.CostCenter);
    readText(rows, "Equipment", event.Equipment);
    readText(rows, "WorkType", event.WorkType);
    readText(rows, "FailCode", event.FailCode);
    readText(rows, "WorkReqNo", event.WorkReqNo);
    readText(rows, "CompDate", event.CompDate);
    readText(rows, "CompTime", event.CompTime);
    readText(rows, "WorkTime", event.WorkTime);
    readText(rows, "EmployeeNo", event.EmployeeNo);
    readText(rows, "WorkGroup", event.WorkGroup);
    readText(rows, "System", event.System);
    readText(rows, "Subsystem", event.Subsystem);
    readText(rows, "Problem", event.Problem);
    readText(rows, "Solution", event.Solution);
    if (const tables::FieldValue cost = rows.Fields(QStringLiteral("PartsCost")).Value(); !cost.IsNull())
        event.PartsCost = float(cost.Number());
    readText(rows, "ReqDate", event.ReqDate);
    readText(rows, "BuildingID", event.BuildingID);
    readText(rows, "FloorID", event.FloorID);
    readText(rows, "RoomID", event.RoomID);
    readText(rows, "OtherLoc", event.OtherLoc);
    readText(rows, "Completed", event.Completed);
    if (const tables::FieldValue flag = rows.Fields(QStringLiteral("DefCC")).Value(); !flag.IsNull())
        event.DefaultCostCenter = flag.Boolean();
    event.WorkTime = WorkTimeText(hours, minutes);
}

// The loop both uploads share: each record stored by store (its refusal
// logged with the suffix, the record kept and the flag set), then deleted.
bool upload(clsSyncState& state, const QString& suffix, const QString& insertLine,
            const std::function<void(tables::Recordset&)>& store) {
    UploadTable table{state, {}};
    try {
        table.rows = state.pdb.Recordset();
        while (!table.rows->Eof()) {
            bool stored = false;
            try {
                state.Log(insertLine);
                store(*table.rows);
                stored = true;
            } catch (const TandrelError& e) {
                // Only the database's refusal of this record; a failure of the
                // file ends the upload below.
                if (e.source().startsWith(QLatin1String("clsDatabase.Connect")) ||
                    !e.source().startsWith(QLatin1String("clsDatabase.")))
                    throw;
                const QString text = ErrorText(e) + suffix;
                state.AddLogLine(text);
                state.Log(text);
                state.FailureFlag = true;
            }
            if (stored) {
                UploadFaultPoint("after-store");
                state.Log(QStringLiteral("  Set record deleted"));
                table.rows->Delete();
                UploadFaultPoint("after-delete");
            }
            table.rows->MoveNext();
        }
        table.rows->Close();
        table.rows.reset();
        state.Log(QStringLiteral("Closing desktop database"));
        UploadFaultPoint("before-close");
        if (const long closed = state.pdb.Close(true); closed != 0) {
            state.Log(QStringLiteral("Error #") + QString::number(closed) +
                      QStringLiteral(" closing desktop database"));
            // The deletions may not have reached the file: the handheld's
            // table must not be replaced.
            state.FailureFlag = true;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        const QString text = ErrorText(e) + suffix;
        state.AddLogLine(text);
        state.Log(text);
        state.FailureFlag = true;
        table.closeQuietly();
        return false;
    }
}

QString uploadPath(clsSyncState& state, const char* table) {
    QString name = QLatin1String(table);
    return state.UserFolder + HandheldFileName(state, name);
}

} // namespace

QString WorkTimeText(float hours, float minutes) {
    const float total = hours * 60.0f + minutes;
    return QString::number(double(total), 'g', 7);
}

bool GetEvents(clsSyncState& state) {
    state.Log(QStringLiteral("GetEvents 1"));
    const QString path = uploadPath(state, "TREVENT");
    state.Log(QStringLiteral("path of the event db is ") + path);
    if (state.pdb.Open(path) != 0) {
        state.Log(QStringLiteral("Error opening ") + path);
        // The records on the handheld were not read, so its table must stay.
        state.FailureFlag = true;
        return false;
    }
    return upload(state, QStringLiteral(" (getevents)"), QStringLiteral("  Insert SQL PDA Events"),
                  [](tables::Recordset& rows) {
                      clsPDAEvent event;
                      readEvent(rows, event);
                      event.Insert();
                  });
}

bool GetUsedParts(clsSyncState& state) {
    state.Log(QStringLiteral("   Begin GetUsedParts()"));
    const QString path = uploadPath(state, "TRUPARTS");
    state.Log(QStringLiteral("   Opening ") + path + QStringLiteral(" database"));
    if (const long opened = state.pdb.Open(path); opened != 0) {
        state.Log(QStringLiteral("Error #") + QString::number(opened) + QStringLiteral(" opening ") + path);
        state.FailureFlag = true;
        return false;
    }
    return upload(state, QStringLiteral(" (GetUsedParts)"), QStringLiteral("  Insert SQL PDA Parts Used"),
                  [](tables::Recordset& rows) {
                      QString id, empNo, workReqNo, partNumber, quantity;
                      clsPDAEvent event;
                      readText(rows, "ID", id);
                      readText(rows, "EmpNo", empNo);
                      readText(rows, "WorkReqNo", workReqNo);
                      readText(rows, "PartNumber", partNumber);
                      readText(rows, "Quantity", quantity);
                      event.InsertPart(id, empNo, workReqNo, partNumber, quantity, QString());
                  });
}

bool TransferEvents(clsSyncState& state) {
    const QString procedure = QStringLiteral("sp_xferTRevent");
    StatementGuard guard;
    const bool ran = OdbcExecute(OdbcConnectionInfo, procedure, true);
    UploadFaultPoint("transfer");
    state.AddLogLine(
        (ran ? QStringLiteral("Running stored procedure: ") : QStringLiteral("Error Running stored procedure: ")) +
        procedure);
    if (!ran)
        state.FailureFlag = true;
    return ran;
}

namespace {
std::function<void(const char*)>& faultPointObserver() {
    static std::function<void(const char*)> observer;
    return observer;
}
} // namespace

void SetFaultPointObserver(std::function<void(const char* name)> observer) {
    faultPointObserver() = std::move(observer);
}

void UploadFaultPoint(const char* name) {
    if (const auto& observer = faultPointObserver())
        observer(name);
    static const QByteArray armed = qgetenv("TANDREL_HANDHELD_FAULT");
    static const QString trace = qEnvironmentVariable("TANDREL_HANDHELD_TRACE");
    if (armed.isEmpty() && trace.isEmpty())
        return;
    static std::map<std::string, int> reached;
    const int count = ++reached[name];
    if (!trace.isEmpty()) {
        // Written before the kill and closed at once, so that the trace of a
        // killed run ends at the point it was killed at.
        QFile file(trace);
        if (file.open(QIODevice::Append))
            file.write(QByteArray(name) + ':' + QByteArray::number(count) + '\n');
    }
    const QStringList parts = QString::fromUtf8(armed).split(QLatin1Char(':'));
    if (parts.value(0) != QLatin1String(name))
        return;
    const int at = parts.size() > 1 ? parts.at(1).toInt() : 1;
    if (count == at)
        ::kill(::getpid(), SIGKILL);
}

} // namespace tandrel

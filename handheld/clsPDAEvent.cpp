#include "clsPDAEvent.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

clsPDAEvent::clsPDAEvent() {
    db_.Connect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.ServerName,
                OdbcConnectionInfo.DatabaseName);
}

clsPDAEvent::~clsPDAEvent() {
    try {
        db_.Disconnect();
    } catch (...) {
    }
}

ProcParameters clsPDAEvent::InsertParameters() const {
    using namespace AdoType;
    constexpr int in = ParamDirection::Input;
    struct Text {
        const char* name;
        int size;
        const QString& value;
    };
    const Text first[] = {
        {"@id", 4, ID},
        {"@priority", 10, Priority},
        {"@MajorLoc", 10, MajorLoc},
        {"@MinorLoc", 10, MinorLoc},
        {"@CostCenter", 10, CostCenter},
        {"@Equipment", 10, Equipment},
        {"@WorkType", 10, WorkType},
        {"@FailCode", 10, FailCode},
        {"@WorkReqNo", 10, WorkReqNo},
        {"@CompDate", 10, CompDate},
        {"@CompTime", 8, CompTime},
        {"@WorkTime", 8, WorkTime},
        {"@EmployeeNo", 10, EmployeeNo},
        {"@WorkGroup", 10, WorkGroup},
        {"@System", 10, System},
        {"@Subsystem", 10, Subsystem},
        {"@Problem", 255, Problem},
        {"@Solution", 255, Solution},
    };
    const Text second[] = {
        {"@ReqDate", 10, ReqDate}, {"@BuildingID", 10, BuildingID}, {"@FloorID", 10, FloorID},
        {"@RoomID", 10, RoomID},   {"@OtherLoc", 30, OtherLoc},     {"@Completed", 5, Completed},
    };
    ProcParameters p;
    int i = 0;
    for (const Text& t : first)
        SetProcParameter(p, i++, QLatin1String(t.name), VarChar, in, t.size, t.value);
    // The value as the single it is, so that 12.34 goes as 12.34.
    SetProcParameter(p, i++, QStringLiteral("@PartsCost"), Numeric, in, 0, QString::number(double(PartsCost), 'g', 7),
                     8, 2);
    for (const Text& t : second)
        SetProcParameter(p, i++, QLatin1String(t.name), VarChar, in, t.size, t.value);
    SetProcParameter(p, i++, QStringLiteral("@DefaultCostCenter"), Boolean, in, 1, DefaultCostCenter);
    SetProcParameter(p, i++, QStringLiteral("@Signature"), VarBinary, in, 2147483647,
                     Signature ? QVariant(*Signature) : QVariant());
    SetProcParameter(p, i++, QStringLiteral("@LastUpdateUser"), VarChar, in, 50, LastUpdateUser);
    return p;
}

bool clsPDAEvent::Insert() {
    ProcParameters parameters = InsertParameters();
    return db_.DBExecuteCommand(QStringLiteral("sp_PDASyncEvent"), nullptr, &parameters);
}

QString clsPDAEvent::PartStatement(const QString& id, const QString& empNo, const QString& workReqNo,
                                   const QString& partNumber, const QString& quantity, const QString& lastUpdateUser) {
    return QStringLiteral("sp_PDASyncPartsUsed ") + QStringLiteral(" @id = ") + SqlQuote(id) +
           QStringLiteral(", @empno = ") + SqlQuote(empNo) + QStringLiteral(", @WorkReqNo = ") + SqlQuote(workReqNo) +
           QStringLiteral(", @PartNumber = ") + SqlQuote(partNumber) + QStringLiteral(", @Quantity = ") +
           SqlQuote(quantity) + QStringLiteral(", @LastUpdateUser = ") + SqlQuote(lastUpdateUser);
}

bool clsPDAEvent::InsertPart(const QString& id, const QString& empNo, const QString& workReqNo,
                             const QString& partNumber, const QString& quantity, const QString& lastUpdateUser) {
    return db_.Execute(PartStatement(id, empNo, workReqNo, partNumber, quantity, lastUpdateUser));
}

} // namespace tandrel

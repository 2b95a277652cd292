/*
 * Builds the addWorkRequest call from the request's fields and runs it on the database given to
 * the constructor. AddText sends blank text fields as NULL through SqlValue; Add runs the text and
 * either passes an exception on or keeps its message. Add begins no transaction, so a caller that
 * ties the request to other statements must begin and commit around it.
 */
#include "clsWorkRequest.h"

#include "modRequestSync.h"

#include "common/clsDatabase.h"
#include "common/TandrelError.h"

namespace tandrel::qrt {

QString clsWorkRequest::AddText(bool bSystemGenerated) const {
    QString text = QStringLiteral("exec addWorkRequest ");
    // The value is appended as it stands, so it must already be a literal or a number. With
    // MajorLocID N1 the text begins: exec addWorkRequest @majorlocid ='N1', and so on.
    auto named = [&](const char* name, const QString& value, const char* separator) {
        text += QLatin1String(name) + value + QLatin1String(separator);
    };
    named("@majorlocid =", SqlValue(MajorLocID), ", ");
    named("@departmentid =", SqlValue(DepartmentID), ", ");
    named("@workgroupid =", SqlValue(WorkGroupID), ", ");
    named("@status =", SqlValue(status), ", ");
    named("@minorlocid =", SqlValue(minorlocid), ", ");
    named("@equipmentid =", SqlValue(EquipmentID), ", ");
    named("@costcenterid =", SqlValue(costcenterid), ", ");
    named("@location =", SqlValue(Location), ", ");
    named("@requestorname =", SqlValue(requestorname), ", ");
    named("@requestorphone =", SqlValue(RequestorPhone), ", ");
    named("@instructionno =", SqlValue(InstructionNo), ", ");
    named("@pmduedate =", SqlValue(PMDueDate), ", ");
    named("@description =", SqlValue(Description), ", ");
    named("@buildingid =", SqlValue(BuildingId), ", ");
    named("@floorid =", SqlValue(FloorId), ", ");
    named("@systemid =", SqlValue(SystemId), ", ");
    named("@subsystemid =", SqlValue(SubSystemId), ", ");
    named("@pm =", PM ? QStringLiteral("1") : QStringLiteral("0"), ",");
    named("@printed=", QString::number(Printed), ", ");
    named("@assignto=", SqlValue(AssignTo), ", ");
    named("@priority=", SqlValue(priority), ", ");
    named("@worktype=", SqlValue(WorkType), ", ");
    named("@hidden =", QString::number(Hidden), ", ");
    named("@systemgenerated=", bSystemGenerated ? QStringLiteral("1") : QStringLiteral("0"), "");
    return text;
}

bool clsWorkRequest::Add(bool& bSystemGenerated, bool bDisplayError) {
    try {
        // A false from Execute without an exception is returned as it is and leaves ErrorMessage
        // unchanged.
        return database_.Execute(AddText(bSystemGenerated));
    } catch (const std::exception& e) {
        if (bDisplayError)
            throw;
        ErrorMessage = ErrorText(e);
        return false;
    }
}

} // namespace tandrel::qrt

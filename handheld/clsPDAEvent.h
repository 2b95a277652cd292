#pragma once

// One completed work record or one part used of a technician's handheld on
// its way into the database. Each object holds a connection of its own,
// made with the logged-on user's login when the object is made; every call
// opens it again when it was closed and closes it afterwards.

#include "common/clsDatabase.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace tandrel {

class clsPDAEvent {
public:
    // Connects with the login, password, server and database of the
    // program's connection record; a refused connection is a TandrelError
    // and no object.
    clsPDAEvent();
    ~clsPDAEvent(); // disconnects, ignoring any failure
    clsPDAEvent(const clsPDAEvent&) = delete;
    clsPDAEvent& operator=(const clsPDAEvent&) = delete;

    int RowID = 0; // never sent
    QString ID;
    QString Priority;
    QString MajorLoc;
    QString MinorLoc;
    QString CostCenter;
    QString Equipment;
    QString WorkType;
    QString FailCode;
    QString WorkReqNo;
    QString CompDate;
    QString CompTime;
    QString WorkTime; // minutes
    QString EmployeeNo;
    QString WorkGroup;
    QString System;
    QString Subsystem;
    QString Problem;
    QString Solution;
    float PartsCost = 0;
    QString ReqDate;
    QString BuildingID;
    QString FloorID;
    QString RoomID;
    QString OtherLoc;
    QString Completed;
    bool DefaultCostCenter = false;
    std::optional<QByteArray> Signature;
    QString LastUpdateUser;

    // The 28 parameters of sp_PDASyncEvent, from the fields as they stand.
    ProcParameters InsertParameters() const;
    // Stores the work record through sp_PDASyncEvent: true when it ran; a
    // refusal is a TandrelError with the database's reason.
    bool Insert();

    // The statement text of a part used: the procedure's name, two blanks,
    // then each value as SqlQuote makes it (an empty one as NULL).
    static QString PartStatement(const QString& id, const QString& empNo, const QString& workReqNo,
                                 const QString& partNumber, const QString& quantity, const QString& lastUpdateUser);
    // Stores a part used through sp_PDASyncPartsUsed: true when it ran; a
    // refusal is a TandrelError.
    bool InsertPart(const QString& id, const QString& empNo, const QString& workReqNo, const QString& partNumber,
                    const QString& quantity, const QString& lastUpdateUser);

private:
    clsDatabase db_;
};

} // namespace tandrel

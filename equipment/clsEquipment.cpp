#include "clsEquipment.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <charconv>
#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsEquipment");

const QString& cell(int index) { return ResultCell(index, kSource); }

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The cost as the money literal carries it: the shortest decimal text that
// reads back as the same number, never with an exponent.
QString money(double cost) {
    char text[400];
    const std::to_chars_result end = std::to_chars(std::begin(text), std::end(text), cost, std::chars_format::fixed);
    const QString number = QString::fromLatin1(text, end.ptr - text);
    return number == QLatin1String("-0") ? QStringLiteral("0") : number;
}

// The parameters of the writes, in their order: every stored field, the site
// being the current one rather than the one the record was read at.
QString writeParameters(const clsEquipment& e) {
    const QStringList items{
        QStringLiteral("@equipmentid = ") + SqlLiteral(e.EquipmentID),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@minorlocid = ") + SqlLiteral(e.minorlocid),
        QStringLiteral("@description = ") + SqlLiteral(e.Description),
        QStringLiteral("@costcenterid = ") + SqlLiteral(e.CostCenter->CostCenterID),
        QStringLiteral("@classcodeid = ") + SqlLiteral(e.ClassCodeID),
        QStringLiteral("@status = ") + SqlLiteral(e.Status),
        QStringLiteral("@vendorno = ") + SqlLiteral(e.VendorNo),
        QStringLiteral("@mfgname = ") + SqlLiteral(e.ManufacturerNo),
        QStringLiteral("@model = ") + SqlLiteral(e.Model),
        QStringLiteral("@serialno = ") + SqlLiteral(e.SerialNo),
        QStringLiteral("@physlocation = ") + SqlLiteral(e.PhysLocation),
        QStringLiteral("@ponumber = ") + SqlLiteral(e.PONumber),
        QStringLiteral("@warrexpdate = ") + SqlLiteral(e.WarrExpDate),
        QStringLiteral("@cost = $") + money(e.Cost),
        QStringLiteral("@schedulemonth = ") + SqlLiteral(e.ScheduleMonth),
        QStringLiteral("@buildingid = ") + SqlLiteral(e.BuildingID),
        QStringLiteral("@floorid = ") + SqlLiteral(e.FloorID),
        QStringLiteral("@roomid = ") + SqlLiteral(e.RoomID),
        QStringLiteral("@referenceno = ") + SqlLiteral(e.ReferenceNo),
        QStringLiteral("@referenceno2 = ") + SqlLiteral(e.ReferenceNo2),
        QStringLiteral("@comments = ") + SqlLiteral(e.Comments),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(e.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(e.LastUpdateUser),
        QStringLiteral("@departmentid = ") + SqlLiteral(e.DepartmentID),
        QStringLiteral("@assignto = ") + SqlLiteral(e.AssignTo),
        QStringLiteral("@user1 = ") + SqlLiteral(e.User1),
        QStringLiteral("@user2 = ") + SqlLiteral(e.User2),
        QStringLiteral("@user3 = ") + SqlLiteral(e.User3),
        QStringLiteral("@user4 = ") + SqlLiteral(e.User4),
        QStringLiteral("@user5 = ") + SqlLiteral(e.User5),
        QStringLiteral("@user6 = ") + SqlLiteral(e.User6),
        QStringLiteral("@user7 = ") + SqlLiteral(e.User7),
        QStringLiteral("@user8 = ") + SqlLiteral(e.User8),
        QStringLiteral("@scheduleperiod = ") + SqlLiteral(e.SchedulePeriod),
        QStringLiteral("@scheduleday = ") + SqlLiteral(e.ScheduleDay),
        QStringLiteral("@UTL = ") + flag(e.UTL),
        QStringLiteral("@Surveyable = ") + flag(e.Surveyable),
        QStringLiteral("@EmergencyPwr = ") + flag(e.EmergencyPwr),
        QStringLiteral("@Category = ") + SqlLiteral(e.Category),
        QStringLiteral("@DateInService = ") + SqlLiteral(e.DateInService),
        QStringLiteral("@LifeExpectancy = ") +
            (e.LifeExpectancy == 0 ? QStringLiteral("NULL") : QString::number(e.LifeExpectancy)),
    };
    return items.join(QStringLiteral(", "));
}

// Takes the token of a write's reply, and the login that made the write.
// Stored, but without its token the next write would be refused as another
// user's change: a fetch that failed says so now.
bool takeNewToken(clsEquipment& e) {
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            e.LastUpdateDate = cell(1);
            e.LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
    } catch (const TandrelError&) {
        return false;
    }
    return fetched != kFetchFailed;
}

// A list the item hands out: each row its first columns joined by TABs,
// keyed by column 1 when keyed, until the row limit.
TextCollection readList(const QString& text, int columns, bool keyed, bool bDisplayError) {
    TextCollection list;
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError)) {
        list.setStatus(TextCollection::Status::Failed);
        return list;
    }
    int count = 0;
    for (;;) {
        const short fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow);
        if (fetched != kFetchRow) {
            if (fetched == kFetchFailed)
                list.setStatus(TextCollection::Status::Partial);
            break;
        }
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << cell(c);
        // One key holds one row: a second row of the same key is left out
        // rather than losing the whole list.
        if (!keyed)
            list.Add(cells.join(QLatin1Char('\t')));
        else if (!list.Contains(cells.first()))
            list.Add(cells.join(QLatin1Char('\t')), cells.first());
        if (++count == gMaxRowCount) {
            list.setReachedLimit(true);
            break;
        }
    }
    return list;
}

} // namespace

std::optional<TextCollection> clsEquipment::getHistory(bool flgShowPMs, bool bDisplayError) {
    bDisplayError = true;
    if (!bIsLoaded)
        return std::nullopt;
    const QString text = QStringLiteral("exec retequiphistoryshort @Equipmentid =") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(MajorlocID) + QStringLiteral(", @showpms = ") +
                         flag(flgShowPMs);
    return readList(text, 7, true, bDisplayError);
}

TextCollection clsEquipment::getNotes(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec retequipmentnotes @Equipmentid =") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(gMajorLocID);
    return readList(text, 5, true, bDisplayError);
}

std::optional<TextCollection> clsEquipment::getImages(bool bDisplayError) {
    bDisplayError = true;
    if (!bIsLoaded)
        return std::nullopt;
    const QString text = QStringLiteral("exec retimages @majorlocid =") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @linktypeid = 1, @reference =") + SqlLiteral(EquipmentID);
    return readList(text, 3, false, bDisplayError);
}

bool clsEquipment::getClassCode(bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec retclasscode_byequipmentid @Equipmentid =") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(gMajorLocID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    bool found = false;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        ClassCodeID = cell(1);
        found = true;
    }
    return found;
}

void clsEquipment::LoadCostCenter() {
    if (!bIsLoaded)
        return;
    const QString code = CostCenter->CostCenterID.trimmed();
    // A blank code is no criterion at all: the lookup would take the last
    // cost centre of the site, and the next save would give it to the item.
    if (code.isEmpty())
        return;
    CostCenter->Description.clear();
    CostCenter->Active.clear();
    CostCenter->Load(false);
    // The lookup reads a code holding "%" or "_" as a pattern; a row of
    // another cost centre must not take the item's place.
    if (CostCenter->CostCenterID.trimmed().compare(code, Qt::CaseInsensitive) != 0) {
        CostCenter = std::make_unique<clsCostCenter>();
        CostCenter->CostCenterID = code;
    }
}

void clsEquipment::LoadPMSchedule(bool bDisplayError) {
    bDisplayError = true;
    PMSchedule = std::make_unique<clsColPmSchedule>();
    if (!bIsLoaded)
        return;
    const QString text = QStringLiteral("exec retPMSchedule @Equipmentid = ") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @Majorlocid = ") + SqlLiteral(MajorlocID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return;
    try {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            PMSchedule->Add(cell(1), cell(2), cell(3), WholeNumber<short>(NumericColumn(cell(4), kSource), kSource),
                            cell(5), cell(6), WholeNumber<short>(NumericColumn(cell(7), kSource), kSource), cell(8),
                            cell(9), cell(10), cell(11), cell(3));
    } catch (const TandrelError&) {
        // The entries before the one that could not be read stay.
    }
}

bool clsEquipment::Load(bool bDisplayError) {
    bDisplayError = true;
    // A new cost centre record for the lookup, with the item's code until a
    // row replaces it: an id that is not found leaves the fields as they were.
    auto costCenter = std::make_unique<clsCostCenter>();
    costCenter->CostCenterID = CostCenter->CostCenterID;
    CostCenter = std::move(costCenter);

    bool read = false;
    bool found = false;
    {
        const QString text = QStringLiteral("exec retEquipment @Equipmentid = ") + SqlLiteral(EquipmentID) +
                             QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID);
        StatementGuard guard;
        if (OdbcExecute(OdbcConnectionInfo, text, bDisplayError)) {
            short fetched = kFetchEnd;
            try {
                while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
                    EquipmentID = cell(1);
                    MajorlocID = cell(2);
                    minorlocid = cell(3);
                    Description = cell(4);
                    CostCenter->CostCenterID = cell(5);
                    ClassCodeID = cell(6);
                    Status = cell(7);
                    VendorNo = cell(8);
                    ManufacturerNo = cell(9);
                    Model = cell(10);
                    SerialNo = cell(11);
                    PhysLocation = cell(12);
                    PONumber = cell(13);
                    WarrExpDate = cell(14);
                    Cost = LeadingNumber(cell(15));
                    ScheduleMonth = cell(16);
                    BuildingID = cell(17);
                    FloorID = cell(18);
                    RoomID = cell(19);
                    ReferenceNo = cell(20);
                    Comments = cell(21);
                    LastPMDate = cell(22);
                    LastPMInst = cell(23);
                    LastPMBy = cell(24);
                    NextPMDate = cell(25);
                    NextPMInst = cell(26);
                    LastUpdateDate = cell(27);
                    LastUpdateUser = cell(28);
                    DepartmentID = cell(29);
                    AssignTo = cell(30);
                    AssignToName = cell(31);
                    User1 = cell(32);
                    User2 = cell(33);
                    User3 = cell(34);
                    User4 = cell(35);
                    User5 = cell(36);
                    User6 = cell(37);
                    User7 = cell(38);
                    User8 = cell(39);
                    SchedulePeriod = cell(40);
                    ScheduleDay = cell(41);
                    ManufacturerName = cell(42);
                    classCodeDescription_ = cell(43);
                    departmentDescription_ = cell(44);
                    vendorName_ = cell(45);
                    minorLocDescription_ = cell(46);
                    UTL = BooleanColumn(cell(47), kSource);
                    Surveyable = BooleanColumn(cell(48), kSource);
                    DateInService = cell(49);
                    LifeExpectancy = WholeNumber<short>(NumericColumn(cell(50), kSource), kSource);
                    Category = cell(51);
                    ReferenceNo2 = cell(52);
                    EmergencyPwr = LeadingNumber(cell(53)) != 0;
                    found = true;
                }
                // A fetch that failed has been reported; a save over what
                // was read before it could lose the rest.
                read = fetched != kFetchFailed;
            } catch (const TandrelError&) {
                read = false;
            }
            if (read)
                bIsLoaded = true;
        }
    }
    found_ = read && found;
    LoadPMSchedule();
    LoadCostCenter();
    return read;
}

bool clsEquipment::Save(bool bDisplayError) {
    bDisplayError = true;
    if (!bIsLoaded) {
        MsgBox(QStringLiteral("Equipment object is not loaded"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return false;
    }
    bool saved = false;
    {
        const QString text = QStringLiteral("exec updequipment ") + writeParameters(*this);
        StatementGuard guard;
        if (OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
            saved = takeNewToken(*this);
    }
    Load();
    return saved;
}

bool clsEquipment::Add(bool bDisplayError) {
    bDisplayError = true;
    bool added = false;
    {
        const QString text = QStringLiteral("exec addequipment ") + writeParameters(*this);
        StatementGuard guard;
        if (OdbcExecute(OdbcConnectionInfo, text, bDisplayError)) {
            added = takeNewToken(*this);
            bIsLoaded = true;
        }
    }
    if (added) {
        // The item now stands at the current site: the writes and lists that
        // go to the record's own site reach it there without a reload.
        MajorlocID = gMajorLocID;
        found_ = true;
    }
    LoadPMSchedule();
    LoadCostCenter();
    return added;
}

bool clsEquipment::Delete(bool bDisplayError) {
    bDisplayError = true;
    if (!bIsLoaded) {
        MsgBox(QStringLiteral("Equipment object has not been loaded"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return false;
    }
    const QString text = QStringLiteral("exec delequipment @equipmentid = ") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(MajorlocID) +
                         QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
    bool deleted = false;
    {
        StatementGuard guard;
        deleted = OdbcExecute(OdbcConnectionInfo, text, bDisplayError);
    }
    bIsLoaded = false;
    found_ = false;
    return deleted;
}

bool clsEquipment::ChangeEquipmentCode(const QString& sNewEquipmentID, bool bDisplayError) {
    bDisplayError = true;
    if (!bIsLoaded)
        return false;
    const QString text = QStringLiteral("exec sp_Change_EquipmentID  @Equipmentid=") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid=") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @newEquipmentid=") + SqlLiteral(sNewEquipmentID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // Both or neither: an id without its token could not be saved.
            const QString id = cell(1);
            LastUpdateDate = cell(2);
            EquipmentID = id;
        }
    } catch (const TandrelError&) {
        return false;
    }
    return fetched != kFetchFailed;
}

} // namespace tandrel

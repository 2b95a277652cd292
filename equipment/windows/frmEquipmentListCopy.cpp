// What the Equipment List does with a whole item: the copy under a new id,
// the change of id, the initial inspection work order after an addition,
// and the showing of one item for the screens that list equipment.

#include "frmEquipmentFilter.h"
#include "frmEquipmentList.h"

#include "equipment/clsEquipment.h"
#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"

namespace tandrel {

namespace {

const QString kScreenSetting = QStringLiteral("Equipment Screen");

} // namespace

bool frmEquipmentList::RunFilterDialog() {
    frmEquipmentFilter filter(this);
    return filter.GetEquipmentFilter();
}

// ---- the copy ----

void frmEquipmentList::CopyEquipment() { Action(QStringLiteral("copy")); }

void frmEquipmentList::CopyEquipmentRecord() {
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(QStringLiteral("Do you wish to make a copy of the current equipment record?"), MsgButtons::YesNo,
               MsgIcon::Question, QStringLiteral("Copy Event???"), MsgResult::No) != MsgResult::Yes)
        return;
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // The item shown is the one copied, wherever the list's selection has
    // gone since; only with none shown does the selected row name it.
    QString source;
    if (mode() == kModeShown && current_)
        source = RecordKey();
    else if (mode() != kModeNew && listHasSelection())
        source = listKey(listRow());
    if (source.isEmpty()) {
        MsgBox(QStringLiteral("There is no equipment record selected for the copy operation."));
        return;
    }
    const std::optional<QString> answer =
        PromptService::instance().input(QStringLiteral("Enter the new EIN number or hit cancel to exit this process"),
                                        QStringLiteral("Create New Equipment"), QString());
    const QString newId = answer ? answer->trimmed() : QString();
    if (newId.isEmpty())
        return;

    // Until the copy stands, the screen keeps what is typed on it: a refused
    // copy loses nothing.
    WaitCursor busy;
    auto copy = std::make_unique<clsEquipment>();
    copy->EquipmentID = source;
    if (!copy->Load(true))
        return;
    if (!copy->Found()) {
        // Another user deleted the item: nothing is made of an empty record.
        busy.release();
        SayRecordMissing();
        return;
    }
    copy->EquipmentID = newId;
    if (!copy->Add(true))
        return;
    // Every column as the database now holds it, not the source's PM dates.
    copy->Load(true);
    ApplyEquipmentColumns(*copy);
    busy.release();
    // The edits the user chose to leave unsaved are not asked about again.
    setChanged(false);
    LoadSelectedEquipment(copy->EquipmentID, false);
    if (mode() == kModeShown && RecordKey().compare(newId, Qt::CaseInsensitive) == 0)
        OfferInitialInspection();
    setChanged(false);
}

// ---- the initial inspection ----

void frmEquipmentList::OfferInitialInspection() {
    if (!gFacade || !current_)
        return;
    const QString create =
        gFacade->GetSetting(kScreenSetting, QStringLiteral("Create Work Order After Add"), QStringLiteral("0"));
    const QString workType =
        gFacade->GetSetting(kScreenSetting, QStringLiteral("Work Type For New Equipment WO"), QStringLiteral("CM"));
    if (create == QLatin1String("2")) {
        if (MsgBox(QStringLiteral("Would you like to create an initial inspection work order?"), MsgButtons::YesNo,
                   MsgIcon::Question, QStringLiteral("Create Initial Inspection")) != MsgResult::Yes)
            return;
    } else if (create != QLatin1String("1")) {
        return;
    }
    const clsEquipment& item = *current_;
    clsWorkRequest order;
    order.requestorname = OdbcConnectionInfo.LoginName;
    order.RequestorPhone = QStringLiteral("XXXXX");
    order.MajorlocID = item.MajorlocID;
    order.minorlocid = item.minorlocid;
    order.CostCenterID = item.CostCenter ? item.CostCenter->CostCenterID : QString();
    order.EquipmentID = item.EquipmentID;
    order.Location = !item.PhysLocation.isEmpty() ? item.PhysLocation
                     : item.CostCenter            ? item.CostCenter->Description
                                                  : QString();
    order.WorkType = workType;
    order.AssignTo = item.AssignTo;
    order.Description = QStringLiteral("Initial Equipment Installation and Inspection");
    // A refusal is the database's to tell; the item stands.
    order.Add(false, false, true);
}

// ---- one item for another screen ----

void frmEquipmentList::WriteEquipmentFilterFor(const QString& equipmentId) {
    QList<std::pair<QString, QString>> keys{{frmEquipmentFilter::kUseFilter, QStringLiteral("1")}};
    for (const QString& key : frmEquipmentFilter::CriterionKeys())
        keys.append({key, key == QLatin1String("EquipmentID") ? equipmentId : QString()});
    WriteFilterSection(frmEquipmentFilter::kSection, keys);
}

void frmEquipmentList::ShowEquipmentInfo(const QString& sEquipmentID, bool sBypassValidation) {
    RunAsCommand([&] {
        if (!sBypassValidation) {
            if (ConfirmDiscardChanges() != MsgResult::Yes)
                return;
            setChanged(false);
            WriteEquipmentFilterFor(sEquipmentID);
            DescribeEquipmentFilter();
            FillEquipmentList();
        }
        LoadSelectedEquipment(sEquipmentID, true);
        if (isLoaded())
            ShowChildForm(this);
        else
            raise();
    });
}

void OpenEquipmentInfo(const QString& equipmentId) {
    const QString name = frmEquipmentList::kFormName;
    if (IsFormLoaded(name)) {
        if (auto* screen = qobject_cast<frmEquipmentList*>(ChildFormInstance(name)))
            screen->ShowEquipmentInfo(equipmentId, false);
        return;
    }
    frmEquipmentList::WriteEquipmentFilterFor(equipmentId);
    if (!OpenChildForm(name))
        return;
    if (auto* screen = qobject_cast<frmEquipmentList*>(ChildFormInstance(name)))
        screen->ShowEquipmentInfo(equipmentId, true);
}

// ---- the change of id ----

void frmEquipmentList::cmdChangeEquipmentID_Click() {
    if (mode() != kModeShown || !current_)
        return;
    const QString oldId = current_->EquipmentID;
    const std::optional<QString> answer = PromptService::instance().input(QStringLiteral("Enter new Equipment ID:"),
                                                                          QStringLiteral("Change Equipment ID"), oldId);
    const QString newId = answer ? answer->trimmed() : QString();
    // A change of letter case alone is a change.
    if (newId.isEmpty() || newId == oldId)
        return;
    WaitCursor busy;
    // Refused (the id is another item's), the field and the list keep the
    // old id and every edit stays as typed.
    if (!current_->ChangeEquipmentCode(newId, true))
        return;
    {
        LoadingScope scope(*this);
        txtFields(0)->setText(current_->EquipmentID);
    }
    // The row of the item shown, found by its id: the selection may stand
    // on another item's row.
    WriteListCells(ListRowOf(oldId), {{QStringLiteral("EQUIPMENTID"), current_->EquipmentID}});
    setCurrentKey(current_->EquipmentID);
    tabMain()->setCaption(kDetailsTab,
                          QStringLiteral("Details [") + current_->EquipmentID.trimmed() + QLatin1Char(']'));
}

} // namespace tandrel

// Tandrel32, the main desktop program. The shell registers its own windows
// with the child-window manager; each subsystem library that brings windows
// registers them here, before start-up, so that the shell knows them only by
// name.

#include "clsAppUser.h"
#include "frmMainMDI.h"
#include "modTANDREL.h"

#include "common/modOdbc.h"
#include "common/widgets/modForms.h"
#include "common/widgets/WidgetPrompts.h"
#include "equipment/clsEquipment.h"
#include "equipment/windows/frmClassCodeList.h"
#include "equipment/windows/frmEquipmentList.h"
#include "handheld/windows/frmSatelliteForms2.h"
#include "parts/windows/frmShareParts.h"
#include "parts/windows/modPartsWindows.h"
#include "reference/windows/modReferenceWindows.h"
#include "reports/clsCrystalReport.h"
#include "reports/windows/frmEventSignature.h"
#include "reports/windows/frmImage.h"
#include "reports/windows/frmReportView.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"

#include "equipment/windows/modPMWindows.h"

#include <QApplication>
#include <QDate>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(tandrel::kProgramName);
    QApplication::setApplicationVersion(tandrel::ProgramVersion());
    tandrel::InstallWidgetServices();
    tandrel::RegisterWorkOrderWindows();
    tandrel::RegisterEquipmentWindows();
    tandrel::RegisterClassCodeWindows();
    tandrel::RegisterHandheldWindows();
    tandrel::RegisterReportWindows();
    tandrel::RegisterPartsWindows();
    tandrel::RegisterReferenceWindows();
    // The start-up windows open after each logon: the report runner of the
    // session is made with them.
    tandrel::RegisterStartupWindow(QStringLiteral("frmOpenWorkOrdersList"), [] {
        tandrel::gCrystalReport = std::make_unique<tandrel::clsCrystalReport>();
        tandrel::OpenChildForm(QStringLiteral("frmOpenWorkOrdersList"));
    });
    tandrel::RegisterStartupWindow(QStringLiteral("frmPartOrderList"), [] {
        tandrel::gCrystalReport = std::make_unique<tandrel::clsCrystalReport>();
        tandrel::OpenChildForm(QStringLiteral("frmPartOrderList"));
    });
    // The main window's Re-Open Work Order command re-opens through the work
    // order record, which the shell cannot name itself.
    tandrel::frmMainMDI::reopenWorkOrder = [](const QString& workOrder) {
        return tandrel::clsWorkRequest().ReOpenWorkOrder(workOrder, true);
    };
    // Its Show Signature command shows and closes the signature window.
    tandrel::frmMainMDI::showSignature = [](long eventId) {
        tandrel::frmEventSignature::instance()->Display(qint32(eventId));
    };
    tandrel::frmMainMDI::closeSignature = [] { tandrel::frmEventSignature::Unload(); };
    // An image's printed details page shows its equipment item as the
    // equipment record loads it, with the item's cost centre.
    tandrel::SetEquipmentPrintLoader([](const QString& id) -> std::optional<tandrel::EquipmentPrintValues> {
        tandrel::clsEquipment item;
        item.EquipmentID = id;
        // A load of an id the site does not have runs, and marks the record
        // loaded, without a row.
        if (!item.Load(true) || !item.Found())
            return std::nullopt;
        tandrel::EquipmentPrintValues v;
        v.EquipmentID = item.EquipmentID;
        v.Status = item.Status;
        v.Description = item.Description;
        v.Model = item.Model;
        v.SerialNumber = item.SerialNo;
        v.MajorLocID = item.MajorlocID;
        v.CostCenterID = item.CostCenter->CostCenterID;
        v.CostCenterDescription = item.CostCenter->Description;
        v.ClassCodeID = item.ClassCodeID;
        v.PhysicalLocation = item.PhysLocation;
        v.PONumber = item.PONumber;
        const QString warranty = item.WarrExpDate.trimmed().left(10);
        v.WarrantyExpires = QDate::fromString(warranty, Qt::ISODate);
        if (!v.WarrantyExpires.isValid())
            v.WarrantyExpires = QDate::fromString(warranty, QStringLiteral("M/d/yyyy"));
        v.Cost = item.Cost;
        v.VendorNo = item.VendorNo;
        v.Manufacturer = item.ManufacturerName;
        return v;
    });
    // The share window copies a part to the logged-on user's other
    // locations, which the user record knows.
    tandrel::SetSelectedLocationsLoader([]() -> std::optional<QStringList> {
        tandrel::clsAppUser user;
        user.AppUserID = tandrel::OdbcConnectionInfo.AppUserID;
        if (!user.LoadSelectedLocations(true, false))
            return std::nullopt;
        return user.SelectedLocations;
    });
    // The PM instructions and the PMs due.
    tandrel::RegisterPMWindows();
    const int ended = tandrel::Main();
    if (ended >= 0)
        return ended;
    return QApplication::exec();
}

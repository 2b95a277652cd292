#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QString>

class QPushButton;

namespace tandrel {

class clsPartShip;
class CodeCombo;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class LinkedReportsTab;
class NumberEdit;
class UpDown;

// The screen values of the shipped parts list on the list-screen frame.
ListScreenValues PartShipListValues();

// The columns of the lines grid flxShipDetails.
enum PartShipLineCol { kShipPartNo = 0, kShipDescription, kShipOnHand, kShipQty, kShipStatus };

// "Shipped Parts List": the packing slips the current site sent, listed by
// the user's filter, columns and sort order (one row per line with the
// default columns); one on the Details tab with its lines; a new slip to
// another site entered part by part or taken from an order placed on this
// site, and added (a slip is never changed nor deleted); the shipped parts
// report of a slip previewed. The Reports tab lists the reports linked to
// "PARTSHIP".
class frmPartShipList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmPartShipList(QWidget* parent = nullptr);
    ~frmPartShipList() override;

    static inline const QString kFormName = QStringLiteral("frmPartShipList");

    clsPartShip* currentPartShip() const { return current_.get(); }
    DataGrid* flxShipDetails() const { return flxShipDetails_; }
    QWidget* control(const char* name) const { return fields_.value(QLatin1String(name)); }

    void ClearPartShip();
    void DisplayPartShip();
    void FormatShipDetailsGrid();
    void FillShipMethods();
    void BuildShipDetailsString(clsPartShip& record);
    void cmdSrchPartNo_Click();
    void LookUpPart();
    void cmdAddToList_Click();
    void AddPartOrderToShipment();
    void cmdDeletePartNo_Click();
    void PrintSelectedPartShip();

    // Replaceable for tests: the part pick list and the preview of a report
    // (file, title, selection formula).
    std::function<QString()> pickPartNo;
    std::function<void(const QString& file, const QString& title, const QString& formula)> previewReport;

protected:
    void PrepareScreen() override;
    TextCollection FetchListRows(const ListQuery& query) override;
    TextCollection FetchAddedRows(const QString& key) override;
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;
    bool RunFilterDialog() override;

    bool ReadRecord(const QString& key) override;
    bool RecordMissing() const override { return missing_; }
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearPartShip(); }
    void ShowFields() override { DisplayPartShip(); }
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool RunSave() override;
    QList<ModeRule> FieldModeRules() override;

private:
    void buildDetails(QWidget* page);
    void UpdateLineButtons();

    std::unique_ptr<clsPartShip> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    QHash<QString, QWidget*> fields_;
    CodeCombo* cboOrderLocationID_ = nullptr;
    CodeCombo* cboOrderLocationDesc_ = nullptr;
    FieldEdit* txtPartShipID_ = nullptr;
    DateEdit* txtShippedDate_ = nullptr;
    CodeCombo* cboShipMethod_ = nullptr;
    FieldEdit* txtTrackingNo_ = nullptr;
    QPushButton* cmdAddToListFromOrder_ = nullptr;
    FieldEdit* txtPartNo_ = nullptr;
    QPushButton* cmdSrchPartNo_ = nullptr;
    FieldEdit* txtDescription_ = nullptr;
    NumberEdit* txtQtyOnHand_ = nullptr;
    NumberEdit* txtShippedQty_ = nullptr;
    UpDown* updnQty_ = nullptr;
    QPushButton* cmdAddToList_ = nullptr;
    DataGrid* flxShipDetails_ = nullptr;
    QPushButton* cmdDeletePartNo_ = nullptr;
};

// Registers the shipment window with the child-window manager.
void RegisterPartShipWindows();

} // namespace tandrel

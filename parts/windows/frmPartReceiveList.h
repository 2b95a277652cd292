#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QString>

class QPushButton;
class QRadioButton;

namespace tandrel {

class clsPartReceive;
class DataGrid;
class DateEdit;
class FieldEdit;
class LinkedReportsTab;

// The screen values of the received parts list on the list-screen frame.
ListScreenValues PartReceiveListValues();

// The columns of the packing-slip grid flxShipDetails.
enum PartReceiveLineCol {
    kReceiveTick = 0,
    kReceiveSlip,
    kReceiveShipper,
    kReceivePartNo,
    kReceiveDescription,
    kReceiveShipped,
    kReceiveQty,
    // Hidden: what the slip line still has unreceived, proposed on a tick.
    kReceiveOpen,
};

// "Received Parts List": the receipts of the current site, listed by the
// user's filter, columns and sort order (one row per line with the default
// columns); one on the Details tab with the slip lines it received and the
// order lines they were allocated to; a new receipt entered by finding the
// slip lines sent here (by slip or by part), ticking those that arrived and
// adjusting their quantities, and added (a receipt is never changed nor
// deleted). The Reports tab lists the reports linked to "PARTRECEIVE".
class frmPartReceiveList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmPartReceiveList(QWidget* parent = nullptr);
    ~frmPartReceiveList() override;

    static inline const QString kFormName = QStringLiteral("frmPartReceiveList");
    enum DetailTab { kPackingSlips = 0, kAllocations = 1 };

    clsPartReceive* currentPartReceive() const { return current_.get(); }
    DataGrid* flxShipDetails() const { return flxShipDetails_; }
    DataGrid* flxPartOrders() const { return flxPartOrders_; }
    QWidget* control(const char* name) const { return fields_.value(QLatin1String(name)); }

    void ClearPartReceive();
    void DisplayPartReceive();
    void FormatPackingSlipGrid();
    void FormatPartOrderReceiveGrid();
    void ShowResults();
    void BuildReceiveDetailsString(clsPartReceive& record);
    void cmdSrchPartShip_Click();
    void cmdSrchPartNo_Click();

    // Replaceable for tests: the packing-slip and part pick lists.
    std::function<int()> pickPartShip;
    std::function<QString()> pickPartNo;

protected:
    void PrepareScreen() override;
    TextCollection FetchListRows(const ListQuery& query) override;
    TextCollection FetchAddedRows(const QString& key) override;
    void RunReportCommand(const QString& commandKey) override;
    bool RunFilterDialog() override;

    bool ReadRecord(const QString& key) override;
    bool RecordMissing() const override { return missing_; }
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearPartReceive(); }
    void ShowFields() override { DisplayPartReceive(); }
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool RunSave() override;
    QList<ModeRule> FieldModeRules() override;

private:
    void buildDetails();
    void lineBeforeEdit(int row, int col, bool& cancel);

    std::unique_ptr<clsPartReceive> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    QHash<QString, QWidget*> fields_;
    QRadioButton* optPackingNo_ = nullptr;
    QRadioButton* optPartNo_ = nullptr;
    FieldEdit* txtPartShipID_ = nullptr;
    QPushButton* cmdSrchPartShip_ = nullptr;
    FieldEdit* txtPartNo_ = nullptr;
    QPushButton* cmdSrchPartNo_ = nullptr;
    QPushButton* cmdShowParts_ = nullptr;
    FieldEdit* txtPartReceiveID_ = nullptr;
    DateEdit* txtReceiveDate_ = nullptr;
    DataGrid* flxShipDetails_ = nullptr;
    DataGrid* flxPartOrders_ = nullptr;
};

// Registers the receipt window with the child-window manager.
void RegisterPartReceiveWindows();

} // namespace tandrel

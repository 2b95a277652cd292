#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class clsPartOrder;
class CodeCombo;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class LinkedReportsTab;

// The screen values of the part order list on the list-screen frame.
ListScreenValues PartOrderListValues();

// The columns of the lines grid flxOrderDetails, and which the user edits.
enum PartOrderLineCol {
    kLineOrderId = 0,
    kLinePartNo,
    kLineDescription,
    kLineWorkReqNo,
    kLineOrderQty,
    kLineTotalShipped,
    kLineBackOrdered,
    kLineReceiveQty,
    kLineLastReceived,
    kLineStatus,
};

// "Part Order List": the part orders the current site places on the sites
// that keep stock, listed by the user's filter, columns and sort order (one
// row per line when the columns chosen hold line data); one on the Details
// tab with its lines, entered, changed, deleted while nothing was shipped
// against it; purchase orders previewed (one) or printed (several), and the
// open part orders report. The frame runs the modes, commands, keys and tab
// rules; the Reports tab lists the reports linked to "PART ORDERS".
class frmPartOrderList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmPartOrderList(QWidget* parent = nullptr);
    ~frmPartOrderList() override;

    static inline const QString kFormName = QStringLiteral("frmPartOrderList");

    clsPartOrder* currentPartOrder() const { return current_.get(); }
    DataGrid* flxOrderDetails() const { return flxOrderDetails_; }
    LinkedReportsTab* linkedReports() const { return reports_; }
    QWidget* control(const char* name) const { return fields_.value(QLatin1String(name)); }

    void ClearPartOrder();
    void DisplayPartOrder();
    void FormatOrderDetailsGrid();
    // The tab into the record: header fields and the detail list text.
    void BuildOrderDetailsString(clsPartOrder& record);
    void cmdAddOrderDetail_Click();
    void cmdDeleteOrderDetail_Click();
    void PrintPurchaseOrder();
    void PrintOpenPartOrders();

    // Replaceable for tests: the part and work order pick lists, the
    // preview of a report (file, title, selection formula), the silent print
    // of one (true when handed to the print system) and "Set Default
    // Printer" (true when a printer was made the default).
    std::function<QString()> pickPartNo;
    std::function<QString()> pickWorkOrder;
    std::function<void(const QString& file, const QString& title, const QString& formula)> previewReport;
    std::function<bool(const QString& file, const QString& title, const QString& formula)> printReport;
    std::function<bool()> setDefaultPrinter;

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
    void ClearFields() override { ClearPartOrder(); }
    void ShowFields() override { DisplayPartOrder(); }
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool RunSave() override;
    bool SaveToDatabase() override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    QList<ModeRule> FieldModeRules() override;
    QList<ChangedRule> FieldChangedRules() override;

private:
    void buildDetails(QWidget* page);
    void UpdateLineButtons();
    void linesMouseDown(Qt::MouseButton button, int x, int y, bool& cancel);
    // The distinct order numbers of the selected list rows, in grid order.
    QStringList SelectedOrders() const;

    std::unique_ptr<clsPartOrder> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    QHash<QString, QWidget*> fields_;
    FieldEdit* txtPartOrderID_ = nullptr;
    CodeCombo* cboOrderLocationID_ = nullptr;
    CodeCombo* cboOrderLocationDesc_ = nullptr;
    DateEdit* txtOrderDate_ = nullptr;
    DateEdit* txtEstimatedDate_ = nullptr;
    FieldEdit* txtOrderByID_ = nullptr;
    FieldEdit* txtOverallStatus_ = nullptr;
    FieldEdit* txtPONumber_ = nullptr;
    CodeCombo* cboShippingPriority_ = nullptr;
    QPlainTextEdit* txtComments_ = nullptr;
    DataGrid* flxOrderDetails_ = nullptr;
    QPushButton* cmdAddOrderDetail_ = nullptr;
    QPushButton* cmdDeleteOrderDetail_ = nullptr;
    QPixmap imgBtnUp_;
    QPixmap imgBtnDn_;
};

// Registers the part order windows with the child-window manager.
void RegisterPartOrderWindows();

} // namespace tandrel

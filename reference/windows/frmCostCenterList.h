#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace tandrel {

class clsCostCenter;
class CodeCombo;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class LinkedReportsTab;

// The screen values of the cost centre screen on the list-screen frame.
ListScreenValues CostCenterListValues();

// The list cells of a cost centre by upper-case column name, as the row put
// at the top of the list for it shows them until the next fill.
QHash<QString, QString> CostCenterListCells(const clsCostCenter& record);

// Cost Centers: the site's cost centres by the user's filter, columns and
// sort order; one cost centre on the Details tab with its equipment, its
// work history for a date range and its week hours; the reports linked to
// "Cost Centers Screen". The frame runs the modes, commands, keys and tab
// rules.
class frmCostCenterList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmCostCenterList(QWidget* parent = nullptr);
    ~frmCostCenterList() override;

    static inline const QString kFormName = QStringLiteral("frmCostCenterList");
    static inline const QString kScreenKey = QStringLiteral("Cost Centers Screen");

    // Replaceable for tests: the week hours window (frmCostCenterHours) and
    // the opening of an equipment item in the equipment screen.
    std::function<void()> showHours;
    std::function<void(const QString& equipmentId)> openEquipment;
    // The export of the history grid (ExportGridToExcel).
    std::function<void(DataGrid& grid)> exportGrid;

    clsCostCenter* currentCostCenter() const { return current_.get(); }
    void ClearCostCenterDetails() { ClearFields(); }
    void ShowCostCenterDetails(const clsCostCenter& record);
    void ReadCostCenterDetails(clsCostCenter& record) const;
    void FillCostCenterEquipment(const QString& code);
    void FillCostCenterHistory();
    void cmdChangeCode_Click();
    void OpenSelectedEquipment();
    void ExportHistory();

    FieldEdit* txtFields(int index) const { return txtFields_.value(index); }
    CodeCombo* combo(const char* name) const;
    DataGrid* flxEquipment() const { return flxEquipment_; }
    DataGrid* flxHistory() const { return flxHistory_; }
    DateEdit* txtStart() const { return txtStart_; }
    DateEdit* txtEndDate() const { return txtEndDate_; }
    QPushButton* cmdChangeCode() const { return cmdChangeCode_; }
    QPushButton* cmdHistory() const { return cmdHistory_; }
    QPushButton* cmdExcel() const { return cmdExcel_; }
    LinkedReportsTab* linkedReports() const { return reports_; }

protected:
    void PrepareScreen() override;
    TextCollection FetchListRows(const ListQuery& query) override;
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;
    bool RunFilterDialog() override;

    bool ReadRecord(const QString& key) override;
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override;
    void ShowFields() override;
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool SaveToDatabase() override;
    QHash<QString, QString> RecordListCells() const override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    void AfterDeleted(bool deleted, int fromTab) override;
    void LoadDetailsTab(int subTab) override;
    QList<ModeRule> FieldModeRules() override;
    QList<ChangedRule> FieldChangedRules() override;

private:
    void buildGeneralPage(QWidget* page);
    void buildEquipmentPage(QWidget* page);
    void buildHistoryPage(QWidget* page);
    void ResetEquipmentGrid();
    void ResetHistoryGrid();
    void SetHistoryRange();

    std::unique_ptr<clsCostCenter> current_;
    QList<FieldEdit*> txtFields_;
    QHash<QString, CodeCombo*> combos_;
    CodePairs* pairs_ = nullptr;
    QLabel* lblCostCenterGroup_ = nullptr;
    QPushButton* cmdChangeCode_ = nullptr;
    DataGrid* flxEquipment_ = nullptr;
    DataGrid* flxHistory_ = nullptr;
    DateEdit* txtStart_ = nullptr;
    DateEdit* txtEndDate_ = nullptr;
    QPushButton* cmdHistory_ = nullptr;
    QPushButton* cmdExcel_ = nullptr;
    LinkedReportsTab* reports_ = nullptr;
};

// Registers the cost centre screen with the child-window manager.
void RegisterCostCenterListWindow();

} // namespace tandrel

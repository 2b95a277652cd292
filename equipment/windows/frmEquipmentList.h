#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class clsEquipment;
class CodeCombo;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class LinkedReportsTab;
class NumberEdit;

// The screen values of the equipment list on the list-screen frame.
ListScreenValues EquipmentListValues();

// The list cells of an equipment item by upper-case column name, as the row
// put at the top of the list for it shows them until the next fill; a column
// not named here gets an empty cell.
QHash<QString, QString> EquipmentListCells(const clsEquipment& record);

// The Equipment List: the site's equipment by the user's filter, columns and
// sort order, and one item on the Details tab. Its General and Custom pages
// carry the item's fields, code pairs, the building, floor and room chain,
// status, category and the eight user fields, whose labels administrators
// rename with a right click. The Schedule page holds the PM month, the
// schedule day as stored and the employee the item is assigned to. The frame
// runs the modes, commands, keys and tab rules; the Reports tab lists the
// reports linked to "EQUIPMENT".
//
// Not yet here: the filter dialog, the schedule, history, images and notes
// grids, the thumbnail, the copy and the change of id; their controls stand
// disabled.
class frmEquipmentList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmEquipmentList(QWidget* parent = nullptr);
    ~frmEquipmentList() override;

    static inline const QString kFormName = QStringLiteral("frmEquipmentList");

    void Form_Unload() override;

    // ---- the screen's own names for what the frame does for it ----
    void RunEquipmentCommand(const QString& command) { Action(command); }
    void NewEquipment() { NewRecord(); }
    void LoadSelectedEquipment(const QString& id, bool force) { LoadRecord(id, force); }
    void MoveToNextEquipment() { MoveNextRecord(); }
    void MoveToPreviousEquipment() { MovePreviousRecord(); }
    bool DeleteEquipment(const QString& id, bool loadFirst) { return DeleteRecord(id, loadFirst); }
    bool SaveEquipment() { return SaveCurrentRecord(); }
    void DescribeEquipmentFilter() { ShowFilterCaption(); }
    void FillEquipmentList() { FillList(); }
    void ApplyEquipmentColumns(const clsEquipment& record);
    // 0 shown, 1 new, 3 none.
    int EquipmentMode() const { return mode(); }

    // ---- the record and its fields ----
    // The item shown or being entered; null after a load that found none.
    clsEquipment* currentEquipment() const { return current_.get(); }
    bool UpdateEquipment() { return SaveToDatabase(); }
    bool AddEquipment() { return AddToDatabase(); }
    void FillEquipmentLookupCombos();
    void ClearEquipmentDetails();
    void ShowEquipmentDetails(clsEquipment& record);
    void ReadEquipmentDetails(clsEquipment& record);
    // Renames one of the user field labels lblUser1 to lblUser8 (its right
    // button released over it): administrators only.
    void EditUserLabelCaption(QLabel* label);
    QLabel* userLabel(int n) const { return lblUser_.value(n - 1); }

    // The Reports tab: the reports linked to "EQUIPMENT".
    LinkedReportsTab* linkedReports() const { return reports_; }

protected:
    void PrepareScreen() override;
    QStringList FilterCriteria() const override;
    TextCollection FetchListRows(const ListQuery& query) override;
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;

    bool ReadRecord(const QString& key) override;
    bool RecordMissing() const override { return missing_; }
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearEquipmentDetails(); }
    void ShowFields() override;
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool SaveToDatabase() override;
    bool RunSave() override;
    QHash<QString, QString> RecordListCells() const override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    void DetailsTabShowing(int subTab) override;
    QList<ModeRule> FieldModeRules() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDetails();
    void buildGeneralPage(QWidget* page);
    void buildSchedulePage(QWidget* page);
    void buildLaterPages();
    void buildCustomPage(QWidget* page);
    FieldEdit* txtFields(int index) const { return txtFields_.value(index); }
    FieldEdit* addText(const QString& name);
    CodeCombo* addCombo(const QString& name);
    QLabel* addLabel(const QString& name, const QString& caption);
    QWidget* field(const QString& name) const { return fields_.value(name); }
    CodeCombo* combo(const char* name) const;
    QLineEdit* codeBox(const char* name) const;
    // The floors of the building chosen, and the rooms of the building and
    // floor chosen: the lists are refilled only when the site has some.
    void BuildingChosen();
    void FloorChosen();
    // A stored code that the combo's list lacks (inactive, past the row
    // limit) stays chosen as a row of its own, so that a save writes it
    // back; the rows go with the next clearing.
    void KeepStoredCode(CodeCombo& combo, const QString& code, const QString& description);
    void RemoveStoredCodeRows();
    // A cost that is no amount, or negative, and a life expectancy beyond
    // what the record holds are refused with a message, their text kept and
    // the field given the focus; true when both are fine.
    bool NumbersValid();
    void MarkFieldChanged() { MarkChanged(); }

    std::unique_ptr<clsEquipment> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    QHash<QString, QWidget*> fields_;
    QList<FieldEdit*> txtFields_;
    QList<QLabel*> lblUser_;
    NumberEdit* txtCost_ = nullptr;
    NumberEdit* txtLifeExpectancy_ = nullptr;
    DateEdit* txtWarrExpDate_ = nullptr;
    DateEdit* txtDateInService_ = nullptr;
    QCheckBox* chkUTL_ = nullptr;
    QCheckBox* chkSurveyable_ = nullptr;
    QCheckBox* chkEmergencyPwr_ = nullptr;
    QCheckBox* chkShowPMs_ = nullptr;
    QPushButton* cmdChangeEquipmentID_ = nullptr;
    QPushButton* cmdClearAssignTo_ = nullptr;
};

// Registers the subsystem's windows with the child-window manager.
void RegisterEquipmentWindows();

} // namespace tandrel

#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class clsClassCode;
class CodeCombo;
class CodePairs;
class DataGrid;
class DatePicker;
class FieldEdit;
class LinkedReportsTab;
class NumberEdit;

// The screen values of the class code list on the list-screen frame.
ListScreenValues ClassCodeListValues();

// The list cells of a class code by upper-case column name, as the row put
// at the top of the list for it shows them until the next fill.
QHash<QString, QString> ClassCodeListCells(const clsClassCode& record);

// The "Filter" panel's text of the section "Class Code Filter": the code,
// description and work group (only with "UseFilter" "1") and the active
// criterion, or "Filter: None".
QString ClassCodeFilterCaption();

// "Class Codes": the equipment types, listed by the user's filter, columns
// and sort order, and one on the Details tab with its defaults (risk class,
// utility code, work class, work group, priority), its notes, problems,
// solution categories and solutions, its stored documents, its equipment at
// the site and its work history over a date range. The frame runs the
// modes, commands, keys and tab rules; the Reports tab lists the reports
// linked to "Class Code Screen".
class frmClassCodeList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmClassCodeList(QWidget* parent = nullptr);
    ~frmClassCodeList() override;

    static inline const QString kFormName = QStringLiteral("frmClassCodeList");

    // The detail tabs, by number.
    enum DetailTab { kGeneral = 0, kNotes, kProblems, kSolutions, kFiles, kEquipment, kHistory };

    // ---- the screen's own names for what the frame does for it ----
    void RunClassCodeCommand(const QString& command) { Action(command); }
    int ClassCodeMode() const { return mode(); }
    clsClassCode* currentClassCode() const { return current_.get(); }

    void ClearClassCodeFields();
    void ShowClassCode(clsClassCode& record);
    void FieldsToClassCode(clsClassCode& record);

    // ---- the detail tabs ----
    void FillNotesGrid();
    void FillProblemsGrid();
    void FillSolutionCategoriesGrid();
    void FillSolutionsGrid();
    void FillFilesGrid();
    void FillEquipmentGrid();
    void FillHistoryGrid();
    DataGrid* grid(const char* name) const;
    QPushButton* tabButton(const char* name) const;
    DatePicker* txtStart() const { return txtStart_; }
    DatePicker* txtEndDate() const { return txtEndDate_; }
    LinkedReportsTab* linkedReports() const { return reports_; }

    // The buttons of the tabs.
    void cmdAddNote_Click();
    void cmdEditNote_Click();
    void cmdDeleteNote_Click();
    void cmdAddProblem_Click();
    void cmdEditProblem_Click();
    void cmdDeleteProblem_Click();
    void cmdAddSolutionCategory_Click();
    void cmdEditSolutionCategory_Click();
    void cmdDeleteSolutionCategory_Click();
    void cmdAddSolution_Click();
    void cmdEditSolution_Click();
    void cmdDeleteSolution_Click();
    void cmdAddFile_Click();
    void cmdDeleteFile_Click();
    void cmdMakeDisk_Click();
    void cmdExcel_Click();
    // A tick changed in a row of the Files grid.
    void FileTickChanged(int row);
    // A double click on a row of the Equipment grid.
    void flxEquipment_DblClick();

    // Replaceable for tests: the one-text dialog of notes, problems,
    // solutions and categories (by default frmNote), the documents dialog
    // (frmClassCodeFile), the extraction window (frmFileCopy2) and the jump to
    // the equipment screen (OpenEquipmentInfo).
    std::function<bool(int kind, const QVariant& id, const QVariant& classCode, qint16 category)> editText;
    std::function<void(const QString& classCode)> editFiles;
    std::function<void(const QString& classCode, const QStringList& fileNames)> extractFiles;
    std::function<void(const QString& equipmentId)> showEquipment;

protected:
    void PrepareScreen() override;
    TextCollection FetchListRows(const ListQuery& query) override;
    QString FilterCaption() const override { return ClassCodeFilterCaption(); }
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;
    bool RunFilterDialog() override;

    bool ReadRecord(const QString& key) override;
    bool RecordMissing() const override { return missing_; }
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearClassCodeFields(); }
    void ShowFields() override;
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool SaveToDatabase() override;
    QHash<QString, QString> RecordListCells() const override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    void AfterDeleted(bool deleted, int fromTab) override;
    void LoadDetailsTab(int subTab) override;
    void DetailsTabShowing(int subTab) override;
    QList<ModeRule> FieldModeRules() override;

private:
    void buildGeneralPage(QWidget* page);
    void buildTabPages();
    void connectTabs();
    void FormatTabGrid(const char* name);
    void UpdateTabButtons(const char* gridName);
    int tabRow(const char* name) const;
    // Runs a tab button's step as a command.
    void onClick(const char* name, void (frmClassCodeList::*step)());
    bool editRecordText(int kind, const QVariant& id, const QVariant& classCode, qint16 category);
    // A stored code that the pair's list lacks stays chosen as a row of its
    // own, so that a save writes it back; the rows go with the next clearing.
    void KeepStoredCode(CodeCombo& combo, const QString& code);
    void RemoveStoredCodeRows();
    QLineEdit* codeBox(const char* name) const;
    CodeCombo* combo(const char* name) const;

    std::unique_ptr<clsClassCode> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    QHash<QString, QWidget*> fields_;
    FieldEdit* txtCode_ = nullptr;
    FieldEdit* txtDescription_ = nullptr;
    NumberEdit* txtLaborReq_ = nullptr;
    QPlainTextEdit* txtOpInstructions_ = nullptr;
    CodeCombo* cboStatus_ = nullptr;
    CodeCombo* cboPriority_ = nullptr;
    QCheckBox* chkSyncToPalm_ = nullptr;
    DatePicker* txtStart_ = nullptr;
    DatePicker* txtEndDate_ = nullptr;
};

// Registers the class code and risk windows with the child-window manager.
void RegisterClassCodeWindows();

} // namespace tandrel

#pragma once

#include "common/TextCollection.h"
#include "common/widgets/modForms.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class clsReport;
class CodeCombo;
class DataGrid;
class StateTimer;

// "Reports": the report catalogue. Users search the stored templates, look at
// one row, add rows from template files (one file, or every file of its
// folder), change a row (a newly chosen file replaces the stored template),
// delete rows, preview a report, save a template into a folder and read a
// template's information.
//
// Each command asks the permission of its own button ("frmReport.cmdDelete"),
// whether it came from the button, its function key or the grid.
//
// The folder dialog and the information box are hooks, so that the window
// does not depend on the dialogs that provide them:
//
//     window->chooseFolder = [](const QString& fileName) -> std::optional<QString> {
//         frmDirectory dlg;            // modal; Proceed and the folder chosen
//         ...return folder when Proceed, else std::nullopt
//     };
//     window->showInfo = [](const QString& text) { frmReportInfo dlg; ...show text modally };
//
//     window->openCategories = [] { frmReportCategory dlg; dlg.exec(); };
//
// Without a hook, Save to Dir, Info and the category button do nothing.
class frmReport : public ChildForm {
    Q_OBJECT
public:
    enum Mode { kModeNoRecord = 0, kModeLoading = 1, kModeEditing = 2, kModeNew = 3, kModeDeleting = 4 };

    frmReport();
    ~frmReport() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The folder into which Save to Dir copies the template of the named
    // file; none when the user cancelled.
    std::function<std::optional<QString>(const QString& fileName)> chooseFolder;
    // Shows a template's information text modally.
    std::function<void(const QString& text)> showInfo;
    // Opens the report category list modally.
    std::function<void()> openCategories;
    // Opens the preview of a report whose local copy is current; the default
    // opens the preview window with an empty title (the report shows its
    // own), or says that the report's layout is not installed.
    std::function<void(const QString& fileName)> preview;

    // The commands, as their buttons and keys run them.
    void cmdSearch_Click();
    void cmdNew_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdRun_Click();
    void cmdSaveToDir_Click();
    void cmdInfo_Click();
    void cmdFilename_Click();
    void cmdCategoryID_Click();
    // A row chosen in the grid (a click, or the search's first row).
    void flxReports_RowChosen(int row);

    int mode() const { return mode_; }
    bool changed() const { return changed_; }
    // The row shown, or null when none is.
    const clsReport* currentRecord() const { return current_.get(); }
    const TextCollection& resultList() const { return results_; }
    QString chosenFile() const { return chosenPath_; }

    CodeCombo* cboSearchBy() const { return cboSearchBy_; }
    QLineEdit* txtCriteria() const { return txtCriteria_; }
    CodeCombo* cboSortBy() const { return cboSortBy_; }
    DataGrid* flxReports() const { return flxReports_; }
    QLineEdit* txtFilename() const { return txtFilename_; }
    CodeCombo* cboCategoryId() const { return cboCategoryId_; }
    QLineEdit* txtDescription() const { return txtDescription_; }
    QCheckBox* chkSystem() const { return chkSystem_; }
    QCheckBox* chkQRT() const { return chkQRT_; }
    QCheckBox* chkAllFiles() const { return chkAllFiles_; }
    QPushButton* button(const QString& name) const;
    StateTimer* timer() const { return Timer1_; }

private:
    bool permitted(const QAbstractButton* button) const;
    void search();
    bool askDiscard() const;
    void FillCategories(std::optional<int> selectId);
    void ShowRecord();
    void ClearDetails();
    bool Apply();
    bool ApplyEdit();
    bool AddReports();
    bool DeleteReport();
    // The data row of the grid that is current, or 0 when none is.
    int currentDataRow() const;
    bool haveRecord() const;
    void edited();

    int mode_ = kModeNoRecord;
    bool changed_ = false;
    int previousRow_ = -2;
    TextCollection results_;
    std::unique_ptr<clsReport> current_;
    bool loaded_ = false;
    QString chosenPath_;
    QString chosenFolder_;
    // A file picked in editing mode: its bytes replace the stored template.
    bool fileChosenInEdit_ = false;

    QGroupBox* fraSearch_;
    QGroupBox* fraDetails_;
    CodeCombo* cboSearchBy_;
    QLineEdit* txtCriteria_;
    CodeCombo* cboSortBy_;
    QPushButton* cmdSearch_;
    DataGrid* flxReports_;
    QLineEdit* txtFilename_;
    QPushButton* cmdFilename_;
    CodeCombo* cboCategoryId_;
    QPushButton* cmdCategoryID_;
    QLineEdit* txtDescription_;
    QCheckBox* chkSystem_;
    QCheckBox* chkQRT_;
    QCheckBox* chkAllFiles_;
    QPushButton* cmdNew_;
    QPushButton* cmdApply_;
    QPushButton* cmdCancel_;
    QPushButton* cmdDelete_;
    QPushButton* cmdRun_;
    QPushButton* cmdSaveToDir_;
    QPushButton* cmdInfo_;
    StateTimer* Timer1_;
};

// Registers the catalogue window ("frmReport") with the child-window manager;
// the window it makes has its hooks set to the folder, information and
// category dialogs.
void RegisterReportCatalogueWindow();

} // namespace tandrel

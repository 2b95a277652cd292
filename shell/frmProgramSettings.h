#pragma once

#include "clsProgramSetting.h"

#include "common/TextCollection.h"
#include "common/widgets/modForms.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace tandrel {

class DataGrid;

// "Settings": finds settings by type and name and changes or deletes their
// values; the administrator login also runs SQL scripts from here.
class frmProgramSettings : public ChildForm {
    Q_OBJECT
public:
    enum Mode { Shown = 0, Loading = 2, Nothing = 3, Deleting = 4 };

    frmProgramSettings();

    void Form_Load() override;
    bool Form_QueryUnload() override;

    // The steps behind the controls, for the window and its tests.
    void Search();
    void Apply();
    void Delete();
    void Cancel();
    void RunSqlScript();
    // The user moved to a row of the list.
    void RowChanged();

    Mode mode() const { return mode_; }
    bool changed() const { return changed_; }
    DataGrid* list() const { return vsfSearchList_; }
    QLineEdit* field(const char* name) const;
    QPushButton* button(const char* name) const;

protected:

private:
    // Makes a row current and loads it, once.
    void loadRow(int row);
    void focusList();
    void setMode(Mode mode);
    void setChanged(bool changed);
    void refreshStates();
    void clearDetails();
    bool applyStep();
    bool askSaveChanges();

    std::unique_ptr<clsProgramSetting> record_;
    TextCollection results_;
    int loadedRow_ = -1;
    Mode mode_ = Nothing;
    bool changed_ = false;
    bool movingRow_ = false;   // the window itself moves the list's row

    QLineEdit* fldSelCode_;
    QLineEdit* fldSelDesc_;
    QPushButton* cmdSearch_;
    DataGrid* vsfSearchList_;
    QLineEdit* fldType_;
    QLineEdit* fldDesc_;
    QLineEdit* fldValue_;
    QPushButton* cmdApply_;
    QPushButton* cmdDelete_;
    QPushButton* cmdCancel_;
    QPushButton* cmdSQLScript_;
};

void RegisterProgramSettingsWindow();

} // namespace tandrel

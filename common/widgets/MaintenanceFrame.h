#pragma once

#include "StateTimer.h"
#include "modForms.h"

#include "common/TextCollection.h"

#include <QString>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class CodeCombo;
class DataGrid;
class KeyPreview;
class VirtualList;

// A further criterion of the search: a list to choose from below the search
// boxes, with a "Clear" button that takes its choice away. Its rows are the
// window's to fill; Enter in it searches.
struct SearchCriterion {
    QString name;      // "cboSelBuildingID"
    QString label;     // "Building:"
    QString clearName; // "cmdSelBClear"
    // A third search box in place of the list: it takes what the search code
    // box takes (upper-case letters, digits and "*") and has no "Clear".
    bool textBox = false;
};

// The frame's questions, for a window of its own design that asks them as
// the frame does. Each is true for Yes; No is the default.
// "Save Changes?": go on without saving the changes shown?
bool AskContinueWithoutSaving();
// "Confirm Cancel": close and discard the changes?
bool AskDiscardAndExit();
// "Delete Record???" (or the window's own title): delete the record shown?
bool AskDeleteRecord(const QString& title = QStringLiteral("Delete Record???"));
// Tells the user that a search gave as many rows as the row limit lets
// through, so that more may exist.
void SayIfRowLimitReached(int rows);

// What a small maintenance window gives the frame: its caption, its list and
// its texts. Everything else of the window is the frame's, or the window's
// own fields and hooks.
struct MaintenanceValues {
    QString caption;
    // The main window's image for the window's icon; empty keeps the
    // default icon.
    QString iconKey;
    QString gridName = QStringLiteral("vsfSearchList");
    // The list's header in the grid's format text ("<Code.      |<Description").
    QString gridFormat;
    // Columns of the list that hold keys and stay hidden.
    QList<int> hiddenColumns;
    // Shown when a search finds nothing.
    QString notFoundText;

    // The "Selection" frame: two search boxes, "Show Active" and the search
    // button above the list. Without it the window fills its list itself.
    bool searchArea = true;
    QString searchCodeLabel = QStringLiteral("Code:");
    QString searchDescLabel = QStringLiteral("Description:");
    // The second search box as a list to choose from (an editable code
    // combo, its rows the window's to fill) of this name, in place of the
    // description box; empty keeps the text box.
    QString searchListName;
    bool showActiveBox = true;

    // The code, description and status fields of a code list entry.
    bool standardFields = true;
    int codeMaxLength = 0;  // 0: no limit
    // Codes take upper-case letters and digits (the search code "*" too),
    // descriptions letters, digits, blanks and the punctuation a code list
    // allows; off, the fields take any text.
    bool typingRules = true;
    int descMaxLength = 0;

    bool newButton = true;
    // Entering "none selected" enables the list, or leaves it as it is.
    bool noneSelectedEnablesGrid = true;
    // With no entry shown the detail fields are disabled as well as locked.
    bool noneSelectedDisablesFields = false;
    // The list above the details instead of beside them.
    bool stacked = false;
    // A row is loaded whenever the list's current row moves (not only on a
    // click or an Up/Down key).
    bool loadOnRowChange = false;
    // A row whose entry does not load says "Error detected.  No record
    // loaded."; off for a record class that shows its own error.
    bool failedLoadMessage = true;
    // A refused deletion leaves the window changed, so that Apply stays
    // offered; off: it leaves the changed flag as it was, so that edits
    // typed before it still ask to be saved.
    bool failedDeleteLeavesChanged = false;
    // The window reads its whole list again after every store (RecordStored)
    // and shows its first row.
    bool refillAfterStore = false;
    // Cancel of a new entry leaves what was typed in the details, locked
    // until New or a row is chosen; off: it clears them.
    bool cancelNewKeepsTyping = false;
    // The list's column widths kept per user in the section "<form>-<grid
    // name>" (keys "COL_0", ...), stored whenever the user resizes a column
    // and applied after every search; while none are stored the columns fit
    // their contents. The rows' heights then fit their contents.
    bool storeColumnWidths = false;
    // Further criteria, in this order below the search boxes; they lock and
    // unlock with the search boxes.
    QList<SearchCriterion> searchCriteria;
    // The title of the question before a deletion.
    QString deleteTitle = QStringLiteral("Delete Record???");
    // The timer never enables or disables the list, which stays usable in
    // every mode (noneSelectedEnablesGrid then has no effect).
    bool timerLeavesGrid = false;
    // The in-memory variant: the list is a VirtualList ("lstCode") over the
    // entries the window keeps, in place of the grid and the record class;
    // the window answers the entry hooks below. A search has no row limit and
    // says nothing when it finds nothing, a change is applied to the entry in
    // place, Cancel puts the entry's values back, and a deletion searches
    // again.
    bool inMemoryList = false;
    // The status list's second entry ("InActive", or "Inactive").
    QString inactiveText = QStringLiteral("InActive");
    // How often the timer brings the controls in step with the mode.
    int timerIntervalMs = 250;
    // The search boxes' limits (0: none).
    int searchCodeMaxLength = 0;
    int searchDescMaxLength = 0;
    // The code field's name and label, and the description's label.
    QString codeFieldName = QStringLiteral("fldCode");
    QString codeLabel = QStringLiteral("Code:");
    QString descLabel = QStringLiteral("Description:");
    // Off: the record has no description, and the standard fields are the
    // code and the status alone.
    bool descriptionField = true;
    // Off: typing in the code field does not mark the window changed, so a
    // new entry needs another field edited before Apply adds it.
    bool codeMarksChanged = true;
};

// The frame of the small maintenance windows: a search area and a result
// list, the details of one entry, and the commands New, Apply, Delete and
// Cancel (F5, F3, F2, F4; F6 searches). A quarter-second timer keeps the
// controls in step with the mode and the changed flag. A window supplies its
// values, its detail fields and the hooks that reach its record class.
//
// Every guarded command checks the permission object of its own button
// ("frmUtilCode.cmdApply"), whether it was started by a click, by its
// function key or by Enter in a field: a key never borrows the rights of the
// field that had the focus.
class MaintenanceFrame : public ChildForm {
    Q_OBJECT
public:
    enum Mode : short { Shown = 0, Adding = 1, Transient = 2, NoneSelected = 3, Deleting = 4 };

    MaintenanceFrame(const QString& formName, MaintenanceValues values, QWidget* parent = nullptr);
    ~MaintenanceFrame() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The commands.
    void Search();
    void New();
    void Apply();
    void Delete();
    void Cancel();
    // Sets the changed flag unless the window is refilling its details.
    void SetFormDirty();

    Mode mode() const { return mode_; }
    bool changed() const { return changed_; }
    const MaintenanceValues& values() const { return values_; }
    const TextCollection& results() const { return results_; }
    int shownRow() const { return shownRow_; }

    DataGrid* grid() const { return grid_; }
    // The in-memory variant's list; null otherwise.
    VirtualList* list() const { return lstCode_; }
    // The in-memory variant's current entry (-1 none) and the entry whose
    // values the details show (-1 none, -2 after a search).
    int selectedIndex() const { return selectedIndex_; }
    int shownIndex() const { return shownIndex_; }
    QLineEdit* searchCode() const { return fldSelCode_; }
    QLineEdit* searchDesc() const { return fldSelDesc_; }
    // The search list of searchListName; null without one.
    CodeCombo* searchList() const { return cmbSelList_; }
    QCheckBox* showActive() const { return chkShowActive_; }
    // The further criteria of searchCriteria, by position; null outside.
    CodeCombo* criterion(int index) const { return criteria_.value(index); }
    QPushButton* criterionClear(int index) const { return criteriaClear_.value(index); }
    // A further criterion that is a text box; null for a list.
    QLineEdit* criterionText(int index) const { return criteriaText_.value(index); }
    QPushButton* searchButton() const { return cmdSearch_; }
    QLineEdit* codeField() const { return fldCode_; }
    QLineEdit* descField() const { return fldDesc_; }
    CodeCombo* statusList() const { return cmbStatus_; }
    QPushButton* newButton() const { return cmdNew_; }
    QPushButton* applyButton() const { return cmdApply_; }
    QPushButton* deleteButton() const { return cmdDelete_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    StateTimer* stateTimer() const { return timer_; }
    KeyPreview* keys() const { return keys_; }
    // The window's own detail controls go here (below the standard fields).
    QWidget* detailArea() const { return detailArea_; }
    // "Active" / "InActive" of the status list; empty without a selection.
    QString statusText() const;

    // The texts of the status list for a record's flag: "Y" Active, "N"
    // InActive (any case), anything else no selection.
    void showStatus(const QString& active);
    // "Y", "N", or the given value when no entry is selected.
    QString readStatus(const QString& unchanged) const;

signals:
    // The "Clear" of a further criterion took its choice away.
    void criterionCleared(int index);

protected:
    // ---- hooks: the window's record ----
    // An empty record object from the facade's factory.
    virtual void NewRecordObject() = 0;
    virtual bool HasRecordObject() const = 0;
    virtual void ReleaseRecordObject() = 0;
    // Puts the key of the list's row into the record object.
    virtual void SetRecordKey(int row) = 0;
    // Load without showing database errors; true when the entry loaded.
    virtual bool LoadRecordObject() = 0;
    // Add, Save and Delete with database errors shown; true on success.
    virtual bool AddRecordObject() = 0;
    virtual bool SaveRecordObject() = 0;
    virtual bool DeleteRecordObject() = 0;
    // Between the record object and the detail fields. The defaults fill
    // and clear the standard fields; a window with its own fields calls them.
    virtual void ShowRecord();
    virtual void ReadDetail();
    virtual void ClearDetail();
    // The record's code and description, for the standard fields and the
    // list's rows.
    virtual QString recordCode() const { return {}; }
    virtual QString recordDescription() const { return {}; }
    virtual QString recordActive() const { return {}; }
    virtual void setRecordFields(const QString& code, const QString& description, const QString& active);
    // The list row of the record object (code TAB description) and its key in
    // the result list.
    virtual QString BuildGridRow() const;
    virtual QString resultKey() const { return recordCode(); }
    // The entry the result list keeps for the record after an add: the
    // list row's first two cells unless the window keeps more.
    virtual QString resultText() const;

    // ---- hooks: the list ----
    // The entries for a search: texts of code TAB description, keyed.
    virtual TextCollection SearchList(const QString& code, const QString& description, const QString& active);
    // After a stored add: the new entry at the top of the list. A window that
    // shows its list in another order refills it instead.
    virtual void RecordAdded();
    // After a stored change or deletion, and after any stored change at all.
    virtual void RecordStored() {}
    // The mode a refused deletion leaves.
    virtual Mode ModeAfterFailedDelete() const { return Shown; }
    // After a row whose entry did not load: the window is transient and
    // holds no record; a window locks here what the timer would not.
    virtual void RecordNotLoaded() {}
    // New's own steps of a window, after the details are cleared (the tab
    // to bring to the front, fields the new entry fills).
    virtual void PrepareNewRecord() {}
    // The control that takes the focus for a new entry.
    virtual QWidget* NewRecordFocus() const;

    // ---- hooks: the in-memory variant's entries ----
    // Fills the window's entries for a search (patterns and active flag as
    // for SearchList); their number.
    virtual int FindEntries(const QString&, const QString&, const QString&) { return 0; }
    virtual int EntryCount() const { return 0; }
    // "code TAB description" of an entry.
    virtual QString EntryText(int) const { return {}; }
    // The entry's stored values into the details.
    virtual void ShowEntry(int) {}
    // Stores the details as a new entry, appended to the entries on success.
    virtual bool AddEntry() { return false; }
    // Stores the details into the entry, rewritten in place on success.
    virtual bool UpdateEntry(int) { return false; }
    virtual bool DeleteEntry(int) { return false; }

    // ---- hooks: the timer's tables ----
    // The window's own lines, after the frame's.
    virtual QList<ModeRule> ScreenModeRules() { return {}; }
    virtual QList<ChangedRule> ScreenChangedRules() { return {}; }

    // The rows of the last search, for a window that changes a row's key.
    TextCollection& resultRows() { return results_; }
    // The rows of a list the window fills itself (no search area): the
    // first row is loaded.
    void FillGrid(const QStringList& rows);
    // The grid reduced to its header row, with the window's format.
    void SetGridHeader();
    // Marks the window changed when the control changes (line and text
    // edits, check boxes, combos).
    void watchField(QWidget* control);
    // The detail controls that follow the mode with the standard fields.
    void addDetailControl(QWidget* control) { detailControls_.append(control); }
    // Moves a standard field, with its label, into the window's own layout
    // (a page of a tab control, say).
    void placeStandardField(QWidget* control, QGridLayout* layout, int row);
    // A labelled field of the window's own below the standard fields, lined
    // up with them; a second control (a code box, say) stands beside it.
    void addDetailRow(const QString& caption, QWidget* control, QWidget* beside = nullptr);
    // A button of the window's own in the button row, with its function key.
    QPushButton* addButton(const QString& name, const QString& caption, int functionKey = 0);
    bool allowed(const QAbstractButton* button) const;
    // Runs a store of the record; an error it raises is shown in an
    // information box with the title, and the store counts as failed.
    static bool StoreShowingErrors(const std::function<bool()>& store, const QString& title);
    void setMode(Mode mode) { mode_ = mode; }
    void setChanged(bool changed) { changed_ = changed; }
    void letEventsRun();
    // The focus back to the list after a store, so that the next key does
    // not press a button for another entry.
    void focusList();

    // The row steps, for windows that move the list themselves.
    void ClickStep();
    // force: also the row shown, when another entry is now under it (after
    // a sort).
    void LoadSelectedRow(bool force = false);
    // The current row quietly, without loading it.
    void setGridRow(int row);

private:
    // The in-memory variant's steps.
    void memSearch(bool checkPermission);
    void memSelect();
    bool memAdd();
    bool memUpdate();
    bool memDelete();
    bool SaveChanges();
    bool AddRecord();
    bool UpdateRecord();
    bool DeleteRecord();
    bool ConfirmDiscard();
    bool askContinueWithoutSaving();
    void buildLayout();
    void buildTimer();
    void applyColumnWidths();

    MaintenanceValues values_;
    TextCollection results_;
    Mode mode_ = NoneSelected;
    bool changed_ = false;
    int currentRow_ = 0;
    int shownRow_ = -1;
    int lastHandledRow_ = 0;
    bool suppress_ = false;
    bool movingRow_ = false;
    bool timerBuilt_ = false;
    int eventsDepth_ = 0;

    DataGrid* grid_ = nullptr;
    VirtualList* lstCode_ = nullptr;
    int selectedIndex_ = -1;
    int shownIndex_ = -2;
    QGroupBox* pnlSelCriteria_ = nullptr;
    QGroupBox* pnlSelCri2_ = nullptr;
    QLineEdit* fldSelCode_ = nullptr;
    QLineEdit* fldSelDesc_ = nullptr;
    CodeCombo* cmbSelList_ = nullptr;
    QList<CodeCombo*> criteria_;
    QList<QPushButton*> criteriaClear_;
    QList<QLineEdit*> criteriaText_;
    QPushButton* cmdSearch_ = nullptr;
    QCheckBox* chkShowActive_ = nullptr;
    QGroupBox* pnlDetail_ = nullptr;
    QLineEdit* fldCode_ = nullptr;
    QLineEdit* fldDesc_ = nullptr;
    CodeCombo* cmbStatus_ = nullptr;
    QGridLayout* standardFields_ = nullptr;
    QWidget* detailArea_ = nullptr;
    QList<QPointer<QWidget>> detailControls_;
    QHBoxLayout* buttonRow_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    StateTimer* timer_ = nullptr;
    KeyPreview* keys_ = nullptr;
};

} // namespace tandrel

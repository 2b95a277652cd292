#pragma once

#include "DataGridModel.h"
#include "KeyPreview.h"
#include "modForms.h"
#include "StateTimer.h"

#include "common/PromptService.h"
#include "common/TextCollection.h"

#include <optional>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class QToolButton;

namespace tandrel {

class DataGrid;
class KeyPreview;
class KeyedStatusBar;
class KeyedToolBar;
class TabStrip;

// The three main tabs of a list screen, and the toolbar that each one holds.
enum ListTab : int { kListTab = 0, kDetailsTab = 1, kReportsTab = 2 };

// The modes of a list screen: a stored record is shown, a new one is being
// entered, or nothing is shown. No other value is ever set.
enum ListMode : short { kModeShown = 0, kModeNew = 1, kModeNone = 3 };

// The command keys that the frame itself knows how to run. Each screen names
// them in its own words ("new_part", "new_classcode"); a key left empty is a
// command the screen does not have.
struct ListCommands {
    QString newRecord;         // "new_part"
    QString edit;              // "edit_part"
    QString refresh;           // "refresh_part": as edit, read again
    QString remove;            // "delete_part"
    QString save;              // "save_part"
    QString applyFilter;       // "apply_filter"
    QString refreshList;       // "refresh_part_list"
    QString sort;              // "part_sort"
    QString columns;           // "part_columns"
    QString moveNext;          // "move_next"
    QString movePrevious;      // "move_previous"
    QString cancel;            // "cancel"
    QString newReport;         // "new_report"
    QString deleteReport;      // "delete_report"
    QString refreshReportList; // "refresh_report_list"
    QString previewReport;     // "preview_report"
    QString excel;             // "excel"
};

// One toolbar button: on which tab's toolbar, its key (which also names its
// picture), caption, tool tip and the command key a click sends. A two-state
// button stays pressed or released; its function key turns it over before it
// sends the command, as a click does.
struct ListToolButton {
    ListTab toolbar = kListTab;
    QString key;
    QString caption;
    QString toolTip;
    QString command;
    bool twoState = false;
};

// What a function key does while one main tab is in front: the command it
// sends and the button whose enabled state lets it through (and whose
// permission object guards it); `always` for the keys of buttons that are
// never disabled. An empty command: the key does nothing on that tab.
struct ListKeyAction {
    QString command;
    ListTab toolbar = kListTab;
    QString button;
    bool always = false;
};
struct ListFunctionKey {
    int key = 0; // Qt::Key_F2 ...
    ListKeyAction onTab[3];
};

// One line of the Details toolbar's enabling tables, by button key. The
// screen's own fields come from the hooks FieldModeRules and
// FieldChangedRules, since only the screen knows its controls.
struct ListModeRow {
    QString button;
    QMap<int, ControlState> byMode;
};
struct ListChangedRow {
    QString button;
    ControlState whenSet;
    ControlState whenClear;
    QMap<int, ControlState> whenClearInMode;
};

// One part of the filter text on the status bar: the filter section's key
// and the label written before its value ("PartNo", "Part No: ").
struct ListFilterCaption {
    QString key;
    QString label;
};

// Everything by which the list screens differ, apart from their hooks.
struct ListScreenValues {
    QString formName;    // "frmPartList": the window's name and permission prefix
    QString caption;     // "Part List": window caption and window-list entry
    QString iconKey;     // "partsinventory": the main window's image (ImageList1)
    QString sizeSection; // "Parts Screen": per-user "Height" and "Width", in twips

    // The per-user layout is kept in the section named by the layout key,
    // under the keys of modListLayout.h, where the choosers write it.
    QString layoutKey;     // "Part Screen"
    int chooserScreen = 0; // 3: frmSort and frmColumns screen number
    // Header text of the hidden leading columns; column 0 holds the record's
    // key, and frozen columns count from after these.
    QString hiddenColumns;      // "<PartNo|<MajorlocID"
    QString defaultColumns;     // "<partno, <description"
    QString defaultColumnNames; // "<PartNo|<Description"

    // The list filter: criteria are read (in this order) only when the
    // section's "UseFilter" is "1", and handed to the list getter.
    QString filterSection;  // "Part List Filter"
    QStringList filterKeys; // "PartNo", "Description", "WorkGroupId", "Active"
    QList<ListFilterCaption> filterCaptions;

    QString reportScreenKey; // "PARTS": the key of the reports linked to the screen

    QString mainTabCaptions;   // " Part List |  Details  | Reports "
    QString detailTabCaptions; // "       General      |Used / Ordered|      Vendors      "
    QStringList statusPanels;  // "filter", "owner", "status", "rows"
    QString timerName;         // "tmrParts"
    int timerInterval = 250;

    ListCommands commands;
    QList<ListToolButton> buttons;
    QList<ListFunctionKey> keys;
    QList<ListModeRow> detailsModeRows;
    QList<ListChangedRow> detailsChangedRows;
    // The list toolbar's buttons that need a selected data row.
    QStringList listSelectionButtons{QStringLiteral("edit"), QStringLiteral("delete")};

    // ---- options of the list grid; the defaults are the parts list's ----
    // The list column that holds the record's key.
    int keyColumn = 0;
    // Column 0 is a fixed, visible column (its caption in hiddenColumns
    // empty) that numbers the data rows 1, 2, 3 ... as they stand after each
    // fill and each sort by a heading; the other hidden columns stay hidden.
    bool numberRows = false;
    // A click on a column heading sorts the list by it.
    bool headerSort = false;
    // Several rows can be selected at once (list-box style). A command on
    // "the selected row" then needs exactly one: listSelectionButtons are
    // enabled only for one, listAnySelectionButtons for one or more.
    bool multiSelect = false;
    QStringList listAnySelectionButtons; // "print"
    // Edit or refresh with several rows selected: "Select one Work Order at a time."
    QString manySelectedMessage;
    // Column widths kept per user in section "<formName>-flxList" (keys
    // "COL_0" ...), stored whenever the user resizes a column; while none
    // are stored the columns fit their contents at every fill.
    bool storeColumnWidths = false;
    // Row states and their colours: ListRowState names the state of each
    // row a fill adds, the grid keeps it with the row (through sorts) and
    // paints it from column rowStateFirstCol on.
    QList<std::pair<int, OleColor>> rowStateColors;
    int rowStateFirstCol = 0;
    // When the row limit cut the list, the "rows" panel says "Maximum record
    // count of " n " exceeded." instead of the row count.
    bool rowLimitNotice = false;
    // Every row's height fits its content after a fill.
    bool fitRowHeights = false;

    // Commands of the screen's own (beyond ListCommands) that it runs in
    // RunScreenCommand.
    QStringList extraCommands; // "receive_parts"
    // Commands refused with "Please save or discard changes before
    // continuing." while a new record or unsaved edits are on screen.
    QSet<QString> saveFirstCommands; // "receive_parts"
    // Commands that check the permission object of the button they came
    // from before they run (see PermissionObject).
    QSet<QString> guardedCommands;

    // Going from the list tab to the Details tab reads the selected record
    // again even when it is the one shown (edit does not).
    bool tabSwitchRereads = false;
    // After a stored record was saved: read it again and show what the
    // database holds, or only bring the Details tab forward with the fields
    // as they stand (the record holds its new token).
    bool rereadAfterSave = true;
    // The delete question, and whether a deleted record's list row stays
    // until the next fill (marked by MarkDeletedListRow) instead of going.
    QString deleteQuestion = QStringLiteral("Do you wish to delete the current record?");
    bool deletedRowStays = false;

    QString noSelectionMessage;        // edit without a selected row: "Select a Part Number to edit"
    QString noSelectionRefreshMessage; // refresh without one (parts: the same text)
    QString noSelectionTabMessage;     // list tab to Details tab: "Select a Part Number to edit."

    // ---- options of the screens whose records fill several list rows ----
    // A record can fill several consecutive rows (one a line): next and
    // previous step over the rows of the record shown, by the key column.
    bool skipRecordRows = false;
    // A record added goes at the end of the list, in the rows FetchAddedRows
    // gives, the last one selected, instead of one row at the top; the
    // "rows" panel keeps the count of the last fill.
    bool appendAddedRows = false;
};

// The buttons, function keys and Details enabling rows that every list screen
// shares, named by the screen's commands. A screen adds its extra buttons
// (the parts screen's "quantity"), keys and rows, and its Cancel rows, which
// differ from screen to screen.
QList<ListToolButton> StandardListButtons(const ListCommands& commands);
QList<ListFunctionKey> StandardListKeys(const ListCommands& commands);
QList<ListModeRow> StandardDetailsModeRows();
QList<ListChangedRow> StandardDetailsChangedRows();

// The permission object of a toolbar button: the form's name, a dot, and the
// toolbar's name joined to the button's key by "_" ("frmPartList.
// tlbDetails_delete"). Both the list toolbar and the Details toolbar have a
// "delete", and a right given for one must not open the other.
QString PermissionObject(const QString& formName, ListTab toolbar, const QString& buttonKey);
QString ToolbarName(ListTab toolbar); // "tlbListGeneral", "tlbDetails", "tlbReports"

// The list-screen frame: an MDI child with a list tab, a Details tab and a
// Reports tab, one toolbar each, a status bar, one command dispatcher
// (Action) that toolbar buttons, function keys and popup items feed, the
// record commands, the tab rules and the enabling timer. A screen derives from
// it, passes its values, puts its fields on the Details tab's sub-tab pages
// and overrides the hooks below; it never repeats the frame's rules.
//
// The screen keeps its record object; the frame keeps the key of the record
// shown (currentKey) and asks the hooks for everything that touches the
// record.
class ListScreenFrame : public ChildForm {
    Q_OBJECT
public:
    explicit ListScreenFrame(ListScreenValues values, QWidget* parent = nullptr);
    ~ListScreenFrame() override;

    const ListScreenValues& values() const { return values_; }

    // ---- lifecycle ----
    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // ---- the dispatcher ----
    // Runs a command key as the button of the tab in front that sends it
    // would (popup items, Enter in a field, a double click). Unknown keys do
    // nothing; a command that comes while another one runs is dropped.
    void Action(const QString& commandKey);
    // A click on a toolbar button, or its function key.
    void RunButton(ListTab toolbar, const QString& buttonKey);
    bool commandRunning() const { return commandRunning_; }
    // Runs a step that does not come through the dispatcher (the main
    // window's popup menu) as a command: never while another command runs,
    // keys and buttons that come while it lets events run are dropped, and
    // the window does not close under it. False when it could not start.
    bool RunAsCommand(const std::function<void()>& step);

    // ---- screen state ----
    bool changed() const { return changed_; }
    bool loading() const { return loading_; }
    int mode() const { return mode_; }
    const QString& currentKey() const { return currentKey_; }
    bool detailsTabLoaded(int subTab) const;
    // The field change step of every list screen: marks the record changed
    // unless the fields are being filled by code or nothing is shown.
    void MarkChanged();
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();

    // Sets the loading flag for its life, so that field changes made by code
    // do not mark the record changed. Nests.
    class LoadingScope {
    public:
        explicit LoadingScope(ListScreenFrame& frame);
        ~LoadingScope();
        LoadingScope(const LoadingScope&) = delete;
        LoadingScope& operator=(const LoadingScope&) = delete;

    private:
        ListScreenFrame& frame_;
        bool previous_;
    };

    // ---- controls ----
    TabStrip* tabMain() const { return tabMain_; }
    TabStrip* tabDetails() const { return tabDetails_; }
    KeyedToolBar* toolbar(ListTab tab) const { return toolbars_[tab]; }
    QToolButton* button(ListTab tab, const QString& key) const;
    DataGrid* flxList() const { return flxList_; }
    KeyedStatusBar* sbList() const { return sbList_; }
    // Where the screen puts its Details fields: the Details tab's page (with
    // the toolbar and the sub-tab strip already on it) and the sub-tab pages.
    QWidget* detailsPage() const;
    QWidget* detailsSubPage(int subTab) const;
    // The Reports tab's page below its toolbar, for the linked reports grid.
    QWidget* reportsPage() const { return reportsPage_; }
    StateTimer* stateTimer() const { return tmrState_; }
    KeyPreview* keyPreview() const { return keyPreview_; }

    // ---- list tab ----
    bool listHasRows() const;      // at least one data row
    bool listHasSelection() const; // ... and a data row is selected (only one, with multiSelect)
    // The selected data row; -1 without one (or with several, with multiSelect).
    int listRow() const;
    QString listKey(int row) const; // the key column of a row
    void ShowFilterCaption();
    void FormatList();
    void FillList();
    // Puts a newly added record at the top of the list, its cells taken by
    // column name (upper case) from the map; unknown names give empty cells.
    void InsertListRow(const QHash<QString, QString>& cellsByName);
    // Adds rows at the end of the list and selects the last; the first row
    // is brought into view when it is not.
    void AppendListRows(const TextCollection& rows);
    // The list row of a record: the selected row when it holds the key, else
    // the first that does; -1 when no row does. The selection may stand on
    // another record than the one shown (the user moved it, then went back
    // to the Details tab through the Reports tab).
    int ListRowOf(const QString& key) const;
    // Rewrites the cells of a row whose columns (the hidden ones and the
    // user's, by name as InsertListRow takes them) the map names; the row's
    // other cells stay as they are.
    void WriteListCells(int row, const QHash<QString, QString>& cellsByName);
    void UpdateListSelection();
    // Writes the row numbers as the rows now stand (numberRows).
    void NumberListRows();
    // The "resize" command: asks, then gives every list column the default
    // width of 1000 twips.
    void ResizeListColumns();
    // Whether the last fill was cut by the row limit.
    bool listCutByLimit() const { return listCut_; }

    // ---- record commands (public for the screens' own events) ----
    // Shows the record of the key on the Details tab. The record shown is
    // read again only with refresh or force; force does not ask about
    // unsaved changes when the key is the one shown.
    void LoadRecord(const QString& key, bool refresh, bool force = false);
    void NewRecord();
    bool SaveCurrentRecord();
    bool DeleteRecord(const QString& key, bool loadFirst);
    void MoveNextRecord();
    void MovePreviousRecord();
    void CancelRecord();
    // The message of a command that needs saved data; true when nothing
    // unsaved is on screen.
    bool NothingUnsaved();
    // Says that the record asked for is not in the database any more
    // ("The record no longer exists").
    static void SayRecordMissing();

    // What one tick of the enabling timer would apply, for tests and for
    // screens that want to look ahead.
    QList<StateTimer::Step> plan(int mode, bool changed, int lastMode, bool lastChanged) const;

signals:
    // A command passed the dispatcher (not dropped, permission granted) and
    // is about to run.
    void commandStarting(const QString& commandKey);

protected:
    // A grid of a details page that takes the focus brings the Details tab
    // and then its page forward (the tab's own rules may refuse the first).
    void BringPageForwardOnFocus(DataGrid* grid, int page);
    // A Details field that takes the focus (the user tabbing into it while
    // another tab is in front) brings the Details tab forward.
    void BringDetailsForwardOnFocus(QWidget* field);
    // The column widths of a Details grid, kept per user in the screen's
    // size section under the grid's name, "_" and the column number, in
    // twips: written when the user resizes a column, applied by
    // ApplyDetailsGridWidths (a missing or non-numeric width leaves the
    // column as it is).
    void KeepDetailsGridWidths(DataGrid* grid);
    void ApplyDetailsGridWidths(DataGrid& grid) const;

    // ==== Hooks. Each default is what a screen without that part needs. ====

    // Form_Load's screen part (database options, combos, detail and report
    // grids, hidden fields), run before the list is filled.
    virtual void PrepareScreen() {}

    // The record. ReadRecord makes a fresh record with the key and loads it
    // (database errors shown); false when it was not found, and the screen
    // then holds no record. ResetRecord: a new empty record. DropRecord: no
    // record. RecordKey: the key of the record held, or empty.
    virtual bool ReadRecord(const QString& key) {
        Q_UNUSED(key)
        return false;
    }
    virtual void ResetRecord() {}
    virtual void DropRecord() {}
    virtual QString RecordKey() const { return {}; }
    // After ReadRecord gave false: true when its statement ran but found no
    // record (another user deleted it since the list was filled), which the
    // frame then says; false when the database layer has already said why.
    virtual bool RecordMissing() const { return false; }
    // The detail fields: emptied, and filled from the record. The frame holds
    // the loading flag around both and, after ShowFields, fills the sub-tab in
    // front (LoadDetailsTab).
    virtual void ClearFields() {}
    virtual void ShowFields() {}
    // After a record was shown by a load, a step or an add (the parts
    // screen's vendor buttons).
    virtual void AfterShown() {}
    // The field that takes the focus after a load, and the key field that is
    // enabled and focused for a new record; null: the focus stays.
    virtual QWidget* FocusAfterLoad() const { return nullptr; }
    virtual QWidget* KeyField() const { return nullptr; }

    // Storing. AddToDatabase (mode new) makes a record from the fields and
    // adds it; on success the frame puts its row at the top of the list,
    // shows it in mode shown, clears the changed flag and calls AfterAdded.
    // SaveToDatabase (mode shown) saves the fields into the record held; on
    // success the frame reads it again. Both false on failure (the database
    // layer has said why).
    virtual bool AddToDatabase() { return false; }
    virtual bool SaveToDatabase() { return false; }
    virtual void AfterAdded() {}
    // After a successful save of either kind, once the record is shown.
    virtual void AfterSaved() {}
    // The save command: SaveCurrentRecord unless the screen stores in
    // another way at the moment (the work orders by class code). True when
    // nothing failed; the changed flag becomes its negation.
    virtual bool RunSave() { return SaveCurrentRecord(); }
    // New, with the Details tab in front and a stored record held: the
    // screen may offer to copy it instead. True when it took the command
    // over (asked, and copied or not); false lets a blank record start.
    virtual bool CopyInsteadOfNew() { return false; }
    // The list cells of the record held, by upper-case column name.
    virtual QHash<QString, QString> RecordListCells() const { return {}; }
    // appendAddedRows: the list rows of the record just added (its key), as
    // FetchListRows gives them.
    virtual TextCollection FetchAddedRows(const QString& key) {
        Q_UNUSED(key)
        return {};
    }
    // Deletes the record of the key: with loadFirst (from the list) a record
    // of its own is loaded first, so that a refused deletion leaves the
    // record shown untouched; without (from the Details tab) the record held
    // is deleted as loaded. True when deleted.
    virtual bool DeleteFromDatabase(const QString& key, bool loadFirst) {
        Q_UNUSED(key)
        Q_UNUSED(loadFirst)
        return false;
    }
    // After a delete command, with its outcome and the tab it came from (the
    // class code screen returns to its General sub-tab).
    virtual void AfterDeleted(bool deleted, int fromTab) {
        Q_UNUSED(deleted)
        Q_UNUSED(fromTab)
    }
    // deletedRowStays: marks the list row of a deleted record.
    virtual void MarkDeletedListRow(int row) { Q_UNUSED(row) }
    // The user is about to go from the list tab to the Details tab.
    virtual void EnteringDetailsTab() {}

    // Details sub-tabs: fills the grids of a sub-tab for the record shown
    // (only in mode shown, once per record), and the screen's own reaction to
    // a sub-tab about to be shown in any mode.
    virtual void LoadDetailsTab(int subTab) { Q_UNUSED(subTab) }
    virtual void DetailsTabShowing(int subTab) { Q_UNUSED(subTab) }

    // The enabling rows of the screen's own fields.
    virtual QList<ModeRule> FieldModeRules() { return {}; }
    virtual QList<ChangedRule> FieldChangedRules() { return {}; }

    // The list. FilterCriteria: the getter's criteria (default: the values'
    // filter keys when "UseFilter" is "1", else all empty); FilterCaption:
    // the "filter" panel's text (default: built from filterCaptions).
    virtual QStringList FilterCriteria() const;
    virtual QString FilterCaption() const;
    struct ListQuery {
        QStringList criteria;
        QString sortOrder;
        QString select; // the columns without alignment marks
    };
    // The rows of the list, each the key columns and then the selected
    // columns joined by TAB.
    virtual TextCollection FetchListRows(const ListQuery& query) {
        Q_UNUSED(query)
        return {};
    }
    // After every selection change of the list.
    virtual void ListSelectionChanged(bool hasSelection) { Q_UNUSED(hasSelection) }
    // The state of a row a fill added (rowStateColors), from its cells.
    virtual int ListRowState(int row) const {
        Q_UNUSED(row)
        return 0;
    }
    // The right mouse button went down over a selected data row of the list;
    // the screen shows its menu there.
    virtual void ListContextMenu(const QPoint& globalPos) { Q_UNUSED(globalPos) }

    // The list commands' dialogs; true when the user confirmed. Defaults: no
    // filter dialog, and the shared sort and column choosers.
    virtual bool RunFilterDialog() { return false; }
    virtual bool RunSortChooser(int screen);
    virtual bool RunColumnChooser(int screen);
    virtual void ExportList();

    // Commands beyond the frame's: the screen's extra commands and the
    // report commands (the Reports tab is the screen's). Unknown keys do
    // nothing.
    virtual void RunScreenCommand(const QString& commandKey) { Q_UNUSED(commandKey) }
    virtual void RunReportCommand(const QString& commandKey) { Q_UNUSED(commandKey) }

    // The permission gate of guarded commands (HasPermission by default).
    // True while a step of the screen's own lets events run (a timer's
    // message): the window waits with its closing as it does for a command.
    // A fill of the list begins (after the unsaved-changes question).
    virtual void FillStarting() {}
    virtual bool ScreenBusy() const { return false; }
    virtual bool CheckPermission(const QString& objectName);

    // ==== Helpers for the hooks ====
    void setMode(int mode) { mode_ = mode; }
    void setChanged(bool changed) { changed_ = changed; }
    void setCurrentKey(const QString& key) { currentKey_ = key; }
    // Shows the record held: fields under the loading flag, loaded marks
    // cleared and the sub-tab in front filled.
    void ShowRecordInDetails();

private:
    struct ButtonRef {
        ListTab toolbar;
        QString key;
    };
    void buildControls();
    void buildTimer();
    std::optional<KeyPreview::Key> resolveKey(int key);
    std::optional<ButtonRef> buttonOf(const QString& commandKey) const;
    void dispatch(const QString& commandKey, const std::optional<ButtonRef>& source);
    void runCommand(const QString& commandKey);
    void editCommand(bool refresh);
    void deleteCommand();
    // Clears the details and shows the record of the key: true when it loaded.
    bool readIntoDetails(const QString& key);
    void moveRecord(int step);
    void listCommand(const QString& commandKey);
    void mainTabBeforeClick(int oldTab, int newTab, bool& cancel);
    void detailsTabBeforeClick(int oldTab, int newTab, bool& cancel);
    void listDoubleClick();
    void listGotFocus();
    void listMouseDown(Qt::MouseButton button, int x, int y);
    void fitColumns();
    // The upper-case name of every list column: the hidden ones, then the
    // user's.
    QStringList listColumnNames() const;
    void fillAndMarkDetailsTab(int subTab);
    void restoreSize();
    void storeSize();
    QString layoutValue(const QString& key) const;
    static void ShowError(const QString& text);

    ListScreenValues values_;

    // Screen state, in the order the screens share.
    bool changed_ = false;
    bool loading_ = false;
    int mode_ = kModeNone;
    QString currentKey_;
    QList<bool> detailsLoaded_;
    bool loadBusy_ = false;
    bool commandRunning_ = false;
    bool listCut_ = false;
    // The list catalogue's field types, once read.
    std::optional<TextCollection> columnTypes_;

    TabStrip* tabMain_ = nullptr;
    TabStrip* tabDetails_ = nullptr;
    KeyedToolBar* toolbars_[3] = {};
    DataGrid* flxList_ = nullptr;
    KeyedStatusBar* sbList_ = nullptr;
    QWidget* reportsPage_ = nullptr;
    StateTimer* tmrState_ = nullptr;
    KeyPreview* keyPreview_ = nullptr;
};

} // namespace tandrel

#pragma once

#include "common/PromptService.h"
#include "common/TextCollection.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"

#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class clsEvent;
class CodeCombo;
class DataGrid;
class DateEdit;
class FieldEdit;
class KeyedStatusBar;
class KeyedToolBar;
class LinkedReportsTab;
class NumberEdit;
class StateTimer;
class TabStrip;
class TimePicker;

// The four tabs of the Work Activity screen, in their order on the strip.
enum WorkActivityTab : int { kActivityTab = 0, kEventDetailsTab = 1, kCommitTab = 2, kEventReportsTab = 3 };

// The hidden leading columns of the two lists: the activity list's id,
// status, owner and work order; the commit list's tick, then its id, ...,
// work order.
enum WorkActivityColumn : int {
    kActivityIdCol = 0,
    kActivityStatusCol = 1,
    kActivityOwnerCol = 2,
    kActivityWorkOrderCol = 3,
    kCommitTickCol = 0,
    kCommitIdCol = 1,
    kCommitWorkOrderCol = 4,
};

// The screen's modes: a stored record is edited, a new one entered, nothing
// shown, or another user's record shown without the right to change it.
enum WorkActivityMode : short { kEventEdit = 0, kEventNew = 1, kEventNone = 3, kEventReadOnly = 5 };

// One toolbar button of the screen: the tab whose toolbar holds it, its key
// (which also names its picture), caption, tool tip and the command a click
// sends.
struct WorkActivityButton {
    WorkActivityTab tab;
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* command;
    bool twoState = false;
};
const QList<WorkActivityButton>& WorkActivityButtons();

// What a function key does on each tab: the command it sends and the button
// whose enabled state lets it through; `always` acts whatever the button
// says. An empty command: nothing on that tab. The key goes on to the
// control with the focus either way.
struct WorkActivityKeyAction {
    const char* command = nullptr;
    const char* button = nullptr;
    bool always = false;
};
struct WorkActivityKey {
    int key;
    WorkActivityKeyAction onTab[4];
};
const QList<WorkActivityKey>& WorkActivityKeys();

// The owner rule of work activity records: the owner may change a record,
// and so may the administrator login a record owned by "DBO". Logins compare
// without regard to letter case.
bool EventOwnerMayEdit(const QString& owner, const QString& login, const QString& administratorLogin);
// The administrator login the rule names: the setting "TR"/"Administrator
// Login", "WARDLUX" when there is none.
QString EventAdministratorLogin();

// What the activity list's selection allows: "edit" with exactly one row,
// then "delete" for a record the user may change or "take_ownership" for one
// the user may not; the owner and status panels name the one row's.
struct ActivitySelection {
    bool edit = false;
    bool remove = false;
    bool takeOwnership = false;
    QString owner;
    QString status;
    bool operator==(const ActivitySelection&) const = default;
};
ActivitySelection ActivitySelectionOf(int selectedRows, const QString& owner, const QString& status,
                                      const QString& login, const QString& administratorLogin);
// The ten code fields of the Details tab, each with its description combo
// and caption, in the order their combos are filled: the lookup type of the
// combo, and the "Option" setting that hides the pair.
struct WorkActivityCodePair {
    const char* code;
    const char* combo;
    const char* label;
    const char* caption;
    int lookupType;
    const char* hideOption;
};
const QList<WorkActivityCodePair>& WorkActivityCodePairs();

// "Status: Valid", "Status: Invalid", else "Status: " and the status.
QString EventStatusText(const QString& status);

// The activity list's cells of a record by upper-case column name, as a row
// added for it shows them until the next fill; a column the record does not
// hold (the vendor among them) is empty.
QHash<QString, QString> ActivityListCells(const clsEvent& record);

// "Work Activity": where the work done on work orders is recorded as work
// activity records, validated by the database and committed into the work
// history. The activity list holds the records still invalid (status "I"),
// the commit list the user's valid ones, each ticked for the commit; the
// Details tab shows one record; the Reports tab the reports linked to the
// screen. Every button and function key ends in Action.
class frmProcessWorkOrderData : public ChildForm {
    Q_OBJECT
public:
    explicit frmProcessWorkOrderData(QWidget* parent = nullptr);
    ~frmProcessWorkOrderData() override;

    static inline const QString kFormName = QStringLiteral("frmProcessWorkOrderData");
    static inline const QString kCaption = QStringLiteral("Work Activity");
    static inline const QString kSizeSection = QStringLiteral("WORK_EVENT_FORM");
    static inline const QString kActivityLayout = QStringLiteral("Event Screen");
    static inline const QString kCommitLayout = QStringLiteral("Commit Screen");
    static inline const QString kReportScreenKey = QStringLiteral("WORK ORDER PROCESS");

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The dispatcher of every button, key and list event. Unknown keys, and
    // a command that comes while another runs, do nothing.
    Q_INVOKABLE void Action(const QString& commandKey);
    // A click on a toolbar button (what its function key also does).
    void RunButton(WorkActivityTab tab, const QString& buttonKey);

    // ---- screen state ----
    int Mode() const { return mode_; }
    bool RecordChanged() const { return recordChanged_; }
    bool LoadingRecord() const { return loadingRecord_; }
    bool ClearingFields() const { return clearingFields_; }
    bool Busy() const { return busy_; }
    bool CancelValidateAll() const { return cancelValidateAll_; }
    bool SwitchingTab() const { return switchingTab_; }
    clsEvent* CurrentEvent() const { return currentEvent_.get(); }
    int shownEventId() const { return shownEventId_; }
    // The default time on site of new records: whether to use it, and the
    // time ("11:59:00 PM").
    const QString& useDefaultTimeOnSite() const { return useDefaultTimeOnSite_; }
    const QString& defaultTimeOnSite() const { return defaultTimeOnSite_; }
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();

    // ---- creating records ----
    // The open work order list's Close: selects the work order's record in
    // the activity list, or creates one for it, and shows the window.
    Q_INVOKABLE void CloseWorkOrder(const QString& workReqNo, bool refreshList = false);
    // The main window's "Copy Record": a new record from the one shown, for
    // the work order of the selected row.
    Q_INVOKABLE void CopyEvent();
    void StartNewEvent();
    // The creation step of new, copy and a save in mode new; true when the
    // record was added.
    bool CreateEvent(bool askForWorkOrder, const QString& workReqNo);
    // Equipment that cannot be located is flagged once, with a note.
    void ApplyUtlRule();

    // ---- the record operations ----
    void OpenEvent(int eventId, bool reload);
    void MoveToNextEvent();
    void MoveToPreviousEvent();
    // False when a write failed.
    bool SaveEvent();
    bool UpdateEvent();
    // True when the check ran.
    bool ValidateEvent(int eventId, bool loadFirst, bool single);
    void ShowValidColour();
    bool DeleteEvent(int eventId, bool loadFirst);
    void RecallEvents();
    bool TakeEventOwnership(int eventId);
    // False only when an unexpected error stopped it.
    bool CommitTickedEvents();
    // Validates every row of the activity list, one after the other, until
    // the user clicks the cancel panel.
    void ValidateAllEvents();
    // The edit right of a record: edit (0) or read-only (5).
    int ModeByOwner(const clsEvent& record) const;

    // ---- the Details tab ----
    void ShowEventDetails(clsEvent& record);
    void ReadEventDetails(clsEvent& record);
    // Empties the Details tab.
    void ClearEventDetails();
    // A field of the Details tab was changed by the user: the record is
    // changed and no longer valid.
    void MarkEventModified();
    void ShowEventSignature(int eventId);
    // Empty fields from the work order, the equipment's class code and the
    // work type.
    void FillEventFromWorkOrder();
    void FillCodesFromClassCode();
    void FillCodesFromWorkType();
    void FillWorkGroupFromEmployee(const QString& employeeId);
    // The problem text is the record's own only for the work code "KV".
    void ApplyWorkTypeRule();
    void CloseDescriptionDropDowns();
    void ClearComboSelections();
    // The work order number's and the equipment id's labels.
    void WorkOrderNumberChanged();
    void EquipmentIdChanged();
    // The parts grid's buttons by the mode and the current row, and what
    // they do.
    void UpdatePartButtons();
    void cmdAddPart_Click();
    void cmdEditPart_Click();
    void cmdDeletePart_Click();
    void cmdSrchWorkOrder_Click();
    void icmdSrchEquipment_Click();
    StateTimer* tmrEvent() const { return tmrEvent_; }

    // ---- the lists ----
    void ShowActivityFilterCaption();
    void ShowCommitFilterCaption();
    void SetupActivityGrid();
    void FillActivityList();
    void SetupCommitGrid();
    void FillCommitList();
    // Puts a record just created at the top of the activity list, selected.
    void AddActivityListRow(const clsEvent& record);
    void SetupPartsGrid();
    void FillPartsGrid(const clsEvent& record);
    // The activity list's selection step: buttons and the owner and status
    // panels.
    void ActivityListSelection();
    // The commit tick of a row was changed by the user: set, the database
    // checks the record; cleared, the record is recalled. Either that fails
    // and the tick goes back.
    void CommitTickChanged(int row);

    // ---- controls ----
    TabStrip* tabEvents() const { return tabEvents_; }
    TabStrip* tabDetails() const { return tabDetails_; }
    KeyedToolBar* toolbar(WorkActivityTab tab) const { return toolbars_[tab]; }
    DataGrid* flxList() const { return flxList_; }
    DataGrid* flxCommit() const { return flxCommit_; }
    DataGrid* flxParts() const { return flxParts_; }
    DataGrid* flxReports() const;
    KeyedStatusBar* sbList() const { return sbList_; }
    KeyedStatusBar* sbCommit() const { return sbCommit_; }
    QLabel* pnlValidateAll() const { return pnlValidateAll_; }
    QLabel* imgSig() const { return imgSig_; }
    KeyPreview* keyPreview() const { return keyPreview_; }
    LinkedReportsTab* linkedReports() const { return reports_; }
    // A control of the Details tab by its name ("txtWorkTypeID").
    QWidget* field(const QString& name) const { return fields_.value(name); }

    // The dialogs the lists open, replaceable for tests: the filter dialog
    // (list 1 or 2), the sort and column choosers (screen 1 or 2), and the
    // spreadsheet export. Each true when the user confirmed.
    std::function<bool(int list)> editFilter;
    std::function<bool(int screen)> chooseSortOrder;
    std::function<bool(int screen)> chooseColumns;
    std::function<void(DataGrid& grid)> exportGrid;
    // The pick lists (the number or id chosen, empty when cancelled) and the
    // parts editor (activity id, parts-used id; 0 for a new part).
    std::function<QString()> pickWorkOrder;
    std::function<QString()> pickEquipment;
    std::function<void(int eventId, int partsUsedId)> editParts;
    // Opens the window, or brings it to the front, for CloseWorkOrder; the
    // shell's ShowChildForm when not set.
    std::function<bool()> showWindow;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildDetails(QWidget* page);
    void buildGeneralTab(QWidget* page);
    void buildPartsTab(QWidget* page);
    void buildCommitGrid();
    void buildCancelPanel();
    void placeCancelPanel();
    void FillLookupCombos();
    void ApplyHiddenCodes();
    void ReadTimeOnSiteSettings();
    std::optional<KeyPreview::Key> resolveKey(int key);
    void dispatch(const QString& commandKey);
    void runCommand(const QString& commandKey);
    void signatureCommand();
    void resizeCommand();
    void tabBeforeClick(int oldTab, int newTab, bool& cancel);
    // Each list's dialogs and refills.
    bool runFilter(int list);
    bool runSort(int screen);
    bool runColumns(int screen);
    // Reads a list's layout section, writing the default columns when it
    // has none; the column list without alignment marks.
    QString listColumns(const QString& section) const;
    // Empties the Details tab, forgets the record shown, holds a new empty
    // record and no mode.
    void resetDetail();
    void buildStateTimer();
    void connectDetailFields();
    // The code field's step when its text changed (upper case, the combo
    // follows, the record is marked), and the combo's when a row was chosen.
    void codeChanged(const QString& codeName);
    void comboChosen(const QString& codeName, bool leaving);
    void showDetailsSubTab(int subTab);
    void letEventsRun();
    // The selected activity row, or -1 without exactly one selected.
    int selectedActivityRow() const;
    QString selectedEventId() const;
    void runRecordCommand(const QString& commandKey);
    // Leaves the shown record for a new one that is being built: no row
    // current, the tab emptied, mode new.
    void beginNewRecord();
    // The shared steps of next (+1) and previous (-1).
    void moveToRow(int step);
    // The current record's status into the selected activity row.
    void showStatusInList();
    // A code field of the Details tab by its name ("txtPriorityID"), and the
    // description combo beside it.
    QLineEdit* codeField(const QString& codeName) const;
    CodeCombo* comboOfCode(const QString& codeName) const;
    void reportsRowChange();
    // Focus, Enter and leaving on the detail fields.
    bool detailFieldEvent(QObject* watched, QEvent* event);

    int mode_ = kEventNone;
    bool recordChanged_ = false;
    bool loadingRecord_ = false;
    bool clearingFields_ = false;
    bool busy_ = false;
    bool cancelValidateAll_ = false;
    bool lookupSync_ = false;
    bool switchingTab_ = false;
    bool commandRunning_ = false;
    int shownEventId_ = -1;
    bool openGuard_ = false;
    std::unique_ptr<clsEvent> currentEvent_;
    // What each field of the work activity catalogue holds (dates, date-
    // times), read once for both lists.
    std::optional<TextCollection> columnTypes_;
    void applyColumnTypes(DataGrid& grid, const QString& select, int firstCol);
    QString useDefaultTimeOnSite_;
    QString defaultTimeOnSite_;

    TabStrip* tabEvents_ = nullptr;
    TabStrip* tabDetails_ = nullptr;
    KeyedToolBar* toolbars_[4] = {};
    DataGrid* flxList_ = nullptr;
    DataGrid* flxCommit_ = nullptr;
    DataGrid* flxParts_ = nullptr;
    KeyedStatusBar* sbList_ = nullptr;
    KeyedStatusBar* sbCommit_ = nullptr;
    QLabel* pnlValidateAll_ = nullptr;
    QLabel* imgSig_ = nullptr;
    QPlainTextEdit* txtProblem_ = nullptr;
    QPlainTextEdit* txtAction_ = nullptr;
    QPlainTextEdit* txtComments_ = nullptr;
    FieldEdit* txtWorkOrderNo_ = nullptr; // txtFields(5)
    FieldEdit* txtEquipmentID_ = nullptr; // txtFields(3)
    FieldEdit* txtBuildingID_ = nullptr;  // txtFields(11)
    FieldEdit* txtFloorID_ = nullptr;     // txtFields(12)
    FieldEdit* txtRoomID_ = nullptr;      // txtFields(13)
    FieldEdit* txtPhyslocation_ = nullptr;
    FieldEdit* txtInputString_ = nullptr;
    DateEdit* txtWorkDate_ = nullptr;
    TimePicker* txtTimeOnSite_ = nullptr;
    NumberEdit* txtWorktime_ = nullptr;
    NumberEdit* txtWorkTimeMin_ = nullptr;
    QCheckBox* chkComplete_ = nullptr;
    QCheckBox* chkChargeable_ = nullptr;
    QCheckBox* chkValid_ = nullptr;
    QLabel* lblWorkOrderDateTime_ = nullptr;
    QLabel* lblWorkOrderRequestor_ = nullptr;
    QLabel* lblEquipmentInformation_ = nullptr;
    StateTimer* tmrEvent_ = nullptr;
    KeyPreview* keyPreview_ = nullptr;
    LinkedReportsTab* reports_ = nullptr;
    QHash<QString, QWidget*> fields_;
    // The tick handler's guard: a tick put back by code is no user's change.
    bool settingTick_ = false;
};

} // namespace tandrel

#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tandrel {

class clsWorkRequest;
class CodeCombo;
class LinkedReportsTab;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class NumberEdit;
class TimePicker;

// The state of a row of the open work order list. The grid keeps it with
// the row and colours the row from it (WorkOrderStateColors); the status
// panel, the right-click menu and the bulk actions read it, never the colour.
enum WorkOrderRowState : int {
    kWoNoState = 0, // a row added since the last fill
    kWoAssigned = 1,
    kWoUnassigned = 2,
    kWoReopened = 3,
    kWoDeleted = 4,
    kWoClosed = 5,
    kWoHidden = 6,
};

// The state from the row's key cells: the assignment, then the status (R, D,
// C), then the hidden flag, each later rule winning.
WorkOrderRowState WorkOrderStateOf(QStringView assignTo, QStringView status, QStringView hidden);
// The one table of the states' colours (0x00BBGGRR, system colours
// 0x800000nn) and the status panel's texts.
QList<std::pair<int, OleColor>> WorkOrderStateColors();
QString WorkOrderStatusText(int state);

// Which items of the main window's popup menu the selected rows allow.
struct WorkOrderMenuItems {
    bool assign = false;
    bool close = false;
    bool reopen = false;
    bool hide = false;
    bool unhide = false;
    bool operator==(const WorkOrderMenuItems&) const = default;
};
WorkOrderMenuItems WorkOrderMenuRules(const QList<int>& selectedStates);

// The reports the screen prints and shows.
enum class WorkOrderReportKind {
    Summary,        // a closed work order
    PmForm,         // a PM work order
    WarrantyForm,   // work type "WARR"
    WorkOrderForm,  // any other work order
    OpenList,       // the open work orders the list shows
    HistorySummary, // the summary of the work order typed on the Details tab
};
struct WorkOrderReport {
    QString name;        // the settings row of type "Reports" that may name another file
    QString defaultFile; // the template without such a row
    QString title;       // the history summary's holds %1 for the number
};
const WorkOrderReport& WorkOrderReportOf(WorkOrderReportKind kind);
// The record selection of a report for a work order of a site, each value
// one literal of the formula.
QString WorkOrderReportFormula(WorkOrderReportKind kind, const QString& workReqNo, const QString& site);
// The list report's selection: the work orders of the site that the list
// shows, by their numbers, so that the report prints what the list shows
// (its filter, its hidden and status rules); none when the list is empty.
QString OpenListReportFormula(const QString& site, const QStringList& workReqNos);
// The form a selected work order prints with: closed work orders their
// summary, then PM work orders the PM form, then work type "WARR" (any
// letter case) the warranty form, else the work order form.
WorkOrderReportKind WorkOrderFormOf(const clsWorkRequest& record);
// Shows a report in the one report viewer, opened under its permission
// check or, for a screen's own print preview, without it.
void ShowReportInViewer(const QString& file, const QString& title, const QString& formula, bool checkPermission);

// The screen values of the open work order list on the list-screen frame.
ListScreenValues OpenWorkOrderListValues();

// The list cells of a work order by upper-case column name, as a row
// inserted for it shows them until the next fill.
QHash<QString, QString> WorkOrderListCells(const clsWorkRequest& record);

// A request or completion date-time as the editor shows it and reads it
// back: the date in the date box, the time in the picker. Reading gives ""
// for an empty date box, else "mm/dd/yyyy" and, unless the time is
// midnight, a blank and the time "hh:mm" (24 hours). When the boxes still
// show what they were given, the stored text goes back as it came, seconds
// included.
class DateTimePair {
public:
    DateTimePair(DateEdit* date, TimePicker* time) : date_(date), time_(time) {}
    void show(const QString& stored);
    void clear();
    QString read() const;

private:
    DateEdit* date_;
    TimePicker* time_;
    QString stored_;
    QString shownDate_;
    QString shownTime_;
    bool shown_ = false;
};

// The Open Work Orders screen: the first window after logon. Its list is the
// frame's, with a numbering column, row states and their colours, list-box
// selection, heading sort, per-user widths and the right-click menu; the
// window adds its filter description, its status panel, the new-work-order
// watch and what it keeps per user. The Details tab is the editor of one
// work order: its fields, code pairs, notes, copies and work orders by
// class code; the frame runs its modes, commands and keys.
class frmOpenWorkOrdersList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmOpenWorkOrdersList(QWidget* parent = nullptr);
    ~frmOpenWorkOrdersList() override;

    void Form_Load() override;
    void Form_Unload() override;

    // Puts a newly added work order at the top of the list, with neither a
    // state nor a row number until the next fill.
    void InsertWorkOrderRow(const clsWorkRequest& record);

    // ---- the screen's own names for what the frame does for it ----
    void FillWorkOrderList() { FillList(); }
    void DescribeWorkOrderFilter() { ShowFilterCaption(); }
    void UpdateListSelectionState() { UpdateListSelection(); }
    // The dispatcher of the toolbar keys, popup items and function keys.
    void RunWorkOrderCommand(const QString& command) { Action(command); }
    void MoveToNextWorkOrder() { MoveNextRecord(); }
    void MoveToPreviousWorkOrder() { MovePreviousRecord(); }
    bool DeleteWorkOrder(const QString& workReqNo, bool loadFirst) { return DeleteRecord(workReqNo, loadFirst); }
    const QString& CurrentWorkReqNo() const { return currentKey(); }
    // 0 edit, 1 new, 3 none.
    int EditMode() const { return mode(); }
    bool KeyCommandBusy() const { return commandRunning(); }

    // ---- the new-work-order watch ----
    // The timers' handlers: at most one count every 10 seconds; the caption
    // flashes until the list is filled again.
    void tmrCheck_Timer();
    void tmrFlashCaption_Timer();
    QTimer* tmrCheck() const { return tmrCheck_; }
    bool countPaused() const { return countPaused_; }
    QTimer* tmrFlashCaption() const { return tmrFlashCaption_; }
    bool listRefreshed() const { return listRefreshed_; }
    // The watch's clock (the current time by default).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    static inline const QString kOpenCaption = QStringLiteral("Open Work Orders");
    static inline const QString kNoticeCaption =
        QStringLiteral("Open Work Orders  ** New Work Orders Loaded (Refresh your results) ** ");

    // ---- what opening read ----
    // The detail field groups that the "Option"/"Hide ..." settings hide:
    // "WorkClass", "Utility", "Priority", "WorkGroup".
    const QStringList& hiddenFieldGroups() const { return hiddenGroups_; }
    // The completion date fields show only at the location whose code is
    // the setting "Option"/"Completion Fields Location" (empty: nowhere).
    bool completionFieldsShown() const { return completionShown_; }
    QCheckBox* chkPrint() const { return chkPrint_; }

    // ---- the detail editor ----
    // The record the Details tab shows or edits; null after a failed load.
    clsWorkRequest* currentWorkRequest() const { return current_.get(); }
    bool showingRecord() const { return loading(); }
    bool notesLoaded() const { return detailsTabLoaded(1); }
    void ClearWorkOrderDetails();
    void ShowWorkOrderDetails(const clsWorkRequest& record);
    void ReadWorkOrderDetails(clsWorkRequest& record);
    void LoadWorkOrder(const QString& number, bool refresh, bool force) { LoadRecord(number, refresh, force); }
    void FindWorkOrder();
    void CloseDescriptionDropDowns();
    bool SaveWorkOrder() { return SaveCurrentRecord(); }
    bool CreateClassCodeWorkOrders(const QString& classCode);
    // The equipment search button's step.
    void cmdSrchEquipment_Click();

    // ---- the notes of the work order shown ----
    void SetupNotesGrid();
    void LoadWorkOrderNotes();
    void UpdateNoteButtons();
    void cmdAddNote_Click();
    void cmdEditNote_Click();
    void cmdDeleteNote_Click();
    DataGrid* flxNotes() const { return flxNotes_; }

    // ---- printing ----
    // The selected work orders, each with its form, one job (or one preview)
    // after the other; a printed job marks its work order printed.
    void PrintSelectedWorkOrders(bool preview);
    // One work order's report; true when its job went to the print system
    // (never for a preview). Empty printer texts: the default printer.
    bool PrintWorkOrderSummary(const clsWorkRequest& record, bool preview, const QString& driver, const QString& name,
                               const QString& port);
    bool PrintPMWorkOrder(const QString& workReqNo, bool preview, const QString& driver, const QString& name,
                          const QString& port);
    bool PrintWorkOrderForm(const clsWorkRequest& record, bool preview, const QString& driver, const QString& name,
                            const QString& port);
    // The list report of the work orders the list shows.
    void ShowOpenWorkOrdersReport();
    // The summary of the work order whose number the Additional Information
    // tab's box holds.
    void ShowWorkOrderHistorySummary();
    // Where a report is shown (the report viewer by default): file, title,
    // formula, whether the viewer's permission is checked.
    std::function<void(const QString&, const QString&, const QString&, bool)> showReport = ShowReportInViewer;

    // The Reports tab: the reports linked to "Open Work Orders Screen".
    LinkedReportsTab* linkedReports() const { return reports_; }

    // ---- the bulk actions of the main window's popup menu ----
    // Each works on the rows selected in the list, asks its own questions
    // and rewrites and recolours the rows it changed; none refills the list.
    Q_INVOKABLE void AssignWorkOrders();
    Q_INVOKABLE void CloseWorkOrder();
    Q_INVOKABLE void ReOpenWorkOrder();
    Q_INVOKABLE void HideWorkOrders();
    Q_INVOKABLE void UnHideWorkOrders();
    // The Work Activity screen's step that starts the work activity of a
    // work order; while no screen offers it the popup menu's Close stays
    // off.
    static inline std::function<void(const QString& workReqNo)> closeInWorkActivity;
    // The employee chosen for an assignment from the work group's active
    // employees (the "Assign Employee" dialog by default): the id ("UNASSIGN"
    // to un-assign; empty when cancelled) and the name shown for it.
    struct EmployeeChoice {
        QString id;
        QString name;
    };
    std::function<EmployeeChoice(const QString& workGroup)> chooseEmployee;

    // The dialogs the editor opens, replaceable for tests: the equipment
    // pick list (the equipment id chosen, or empty), and the note dialog
    // (kind 1; a note id to edit, or a work order number to add one to;
    // true when stored).
    std::function<QString()> pickEquipment;
    std::function<bool(std::optional<int> noteId, const QString& workReqNo)> editNote;

protected:
    bool ScreenBusy() const override;
    void FillStarting() override;
    void PrepareScreen() override;
    QString FilterCaption() const override;
    TextCollection FetchListRows(const ListQuery& query) override;
    int ListRowState(int row) const override;
    void ListSelectionChanged(bool hasSelection) override;
    void ListContextMenu(const QPoint& globalPos) override;
    bool RunFilterDialog() override;
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;

    // The record and the detail editor on the frame's hooks.
    bool ReadRecord(const QString& key) override;
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearWorkOrderDetails(); }
    void ShowFields() override;
    void AfterShown() override;
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool SaveToDatabase() override;
    void AfterAdded() override;
    void AfterSaved() override;
    bool RunSave() override;
    bool CopyInsteadOfNew() override;
    QHash<QString, QString> RecordListCells() const override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    void MarkDeletedListRow(int row) override;
    void LoadDetailsTab(int subTab) override;
    void DetailsTabShowing(int subTab) override;
    void EnteringDetailsTab() override { CloseDescriptionDropDowns(); }
    QList<ModeRule> FieldModeRules() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QMenu* popupMenu() const;
    QString ReportFile(WorkOrderReportKind kind) const;
    // Sets the printed flag of a work order whose job went to the printer.
    void MarkPrinted(clsWorkRequest& record);
    bool RunWorkOrderReport(WorkOrderReportKind kind, const QString& workReqNo, bool preview, QString driver,
                            QString name, QString port);
    // Hide and un-hide: the question for the selection, then each row.
    void SetHidden(bool hide);
    void CloseSelected();
    void ReOpenSelected();
    void AssignSelected();
    // Rewrites the cells of a work order's row, wherever it is now, and
    // gives the row its state; nothing when the row has gone.
    void WriteListCells(const QString& number, const QList<std::pair<int, QString>>& cells, int state);
    void buildDetails();
    void buildGeneralTab(QWidget* page);
    // Refuses the first cost out of its limits (typed negative) with a
    // message and gives it the focus; true when none is.
    bool CostsValid(const QList<NumberEdit*>& costs);
    void buildAdditionalTab(QWidget* page);
    void FillWorkOrderCombos();
    void ApplyHiddenFields();
    FieldEdit* addText(const char* name);
    CodeCombo* addCombo(const char* name);
    QLabel* addLabel(const char* name, const char* caption);
    void focusLater(QWidget* field);

    std::unique_ptr<clsWorkRequest> current_;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    // Each detail control by its name.
    QHash<QString, QWidget*> fields_;
    FieldEdit* txtWorkOrderNo_ = nullptr;
    FieldEdit* txtWorkOrderNo2_ = nullptr;
    FieldEdit* txtName_ = nullptr;
    QPlainTextEdit* txtProblem_ = nullptr;
    FieldEdit* txtEquipment_ = nullptr;
    QPushButton* cmdSrchEquipment_ = nullptr;
    DateEdit* txtRequestDate_ = nullptr;
    TimePicker* txtReqTime_ = nullptr;
    DateEdit* txtCompleteDate_ = nullptr;
    TimePicker* txtCompleteTime_ = nullptr;
    QLabel* lblCompleteDate_ = nullptr;
    DateEdit* txtEstCompleteDate_ = nullptr;
    NumberEdit* txtEstHours_ = nullptr;
    NumberEdit* txtEstlaborCost_ = nullptr;
    NumberEdit* txtEstPartsCost_ = nullptr;
    QCheckBox* chkClassCode_ = nullptr;
    QFrame* fraClassCode_ = nullptr;
    QRadioButton* optCurrentLocation_ = nullptr;
    QRadioButton* optAllLocations_ = nullptr;
    DataGrid* flxNotes_ = nullptr;
    QPushButton* cmdAddNote_ = nullptr;
    QPushButton* cmdEditNote_ = nullptr;
    QPushButton* cmdDeleteNote_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    std::unique_ptr<DateTimePair> requestDate_;
    std::unique_ptr<DateTimePair> completeDate_;
    // The code pairs: code field, description combo.
    struct Pair {
        const char* code;
        const char* combo;
        const char* label;
        int lookupType;
    };

    QCheckBox* chkPrint_ = nullptr;
    QTimer* tmrCheck_ = nullptr;
    QTimer* tmrFlashCaption_ = nullptr;
    std::function<QDateTime()> now_;
    QDateTime lastCheck_;
    bool listRefreshed_ = true;
    bool checking_ = false;
    bool countFailureShown_ = false;
    // A count failed: the watch waits for the next fill of the list, so that
    // a lost connection is reported once, not at every check.
    bool countPaused_ = false;
    bool flashing_ = false;
    QStringList hiddenGroups_;
    bool completionShown_ = false;
};

// Registers the subsystem's windows with the child-window manager.
void RegisterWorkOrderWindows();

} // namespace tandrel

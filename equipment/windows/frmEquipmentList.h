#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tandrel {

class clsEquipment;
class CodeCombo;
class CodePairs;
class DataGrid;
class DateEdit;
class FieldEdit;
class ImageView;
class LinkedReportsTab;
class NumberEdit;

// ---- the PM schedule day ----

// One row of the schedule day list: what it says and the code it stands for,
// the period, "-" and the day ("2-3" the second Tuesday, "1-200" the last
// day of the month in an odd week).
struct ScheduleDayChoice {
    QString caption;
    QString code;
    bool operator==(const ScheduleDayChoice&) const = default;
};
// The days offered under the setting "System"/"PM Lock Day": the first and
// last days of the month and the first to fourth Monday to Friday (24 rows),
// or, when the setting is a number from 2 to 6, only the four weeks of that
// weekday.
QList<ScheduleDayChoice> ScheduleDayChoices(const QString& lockDay);
// The caption of a code among the 24; empty for a code none of them has.
QString ScheduleDayCaption(const QString& code);
// An older record's whole schedule day in its day field ("101", "102" or
// "100", "201", "202" or "200", the period empty) as period and day; any
// other value stays as it is.
void ConvertOlderScheduleDay(QString& period, QString& day);
// A list row's code read back into period and day: "w-d", or an older code;
// false, and both left as they were, for any other text.
bool ReadScheduleDayCode(const QString& code, QString& period, QString& day);

// ---- the reports of the History page ----

// A report as the page runs it: the "Reports" setting that may name another
// file, the file without one, the title and the record selection.
struct EquipmentPageReport {
    QString name;
    QString defaultFile;
    QString title;
    QString formula;
};
// The item's work history at the site, without PM work unless showPMs.
EquipmentPageReport EquipmentHistoryReport(const QString& equipmentId, const QString& site, bool showPMs);
// The summary of a history row's work order; a row without a work order
// number is summarised by its history id, titled "N/A".
EquipmentPageReport HistoryWorkOrderReport(const QString& workReqNo, const QString& historyId, const QString& site);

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
// rename with a right click. The Schedule page holds the PM month and day,
// the employee the item is assigned to and its coming PMs; History its
// work, with the equipment history report and a work order's summary;
// Images / Docs its stored images, every page of them, and Notes its notes.
// The frame runs the modes, commands, keys and tab rules; the Reports tab
// lists the reports linked to "EQUIPMENT". An item is copied under a new
// id, renamed, and after an add an initial inspection work order follows as
// the settings ask.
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

    // ---- the schedule day and month ----
    void FillScheduleDayCombo();
    void FillScheduleMonthCombo();

    // ---- the pages of the item shown ----
    void LoadEquipmentSchedule();
    void LoadEquipmentHistory();
    void LoadEquipmentImages();
    void LoadEquipmentNotes();
    DataGrid* pageGrid(const char* name) const;
    QPushButton* pageButton(const char* name) const;
    // The equipment history report, and the summary of the selected
    // history row's work order (a double click on the row).
    void PrintEquipmentHistory();
    void PreviewHistoryWorkOrder();
    // Shows every page of an image in the view (true when it was loaded);
    // the image already in view, unless forced, only brings its page forward.
    bool ShowEquipmentImage(qint32 imageId, bool force);
    void ClearEquipmentImage();
    qint32 imageInView() const { return imageInView_; }
    ImageView* ldImage() const { return ldImage_; }
    QScrollBar* vscImage() const { return vscImage_; }
    void cmdAddImage_Click();
    void cmdDeleteImage_Click();
    // Copies the selected image's file into a folder the user chooses.
    void cmdExtract_Click();
    void cmdAddNote_Click();
    void cmdEditNote_Click();
    void cmdDeleteNote_Click();

    // ---- copy, change of id, initial inspection ----
    // Copies the item shown (or, with none shown, the selected list row)
    // under an id the user types; the main window's Edit menu calls it by
    // name. It runs as the "copy" command, never inside another command.
    Q_INVOKABLE void CopyEquipment();
    // Shows one item, as the class code and cost centre screens ask: filtered
    // to its id (unless the caller wrote that filter before opening the
    // screen, sBypassValidation), read afresh and in front.
    Q_INVOKABLE void ShowEquipmentInfo(const QString& sEquipmentID, bool sBypassValidation);
    // The Change ID button on the General page.
    void cmdChangeEquipmentID_Click();
    void OfferInitialInspection();
    // The filter of one item: "UseFilter" "1", its id, every other criterion
    // empty, so that no criterion left from before can hide it.
    static void WriteEquipmentFilterFor(const QString& equipmentId);

    // Replaceable for tests: where a report is shown (by default the report
    // viewer, after the local copy is made current), and the image window's
    // adding of an image to the item (by default frmImage).
    std::function<void(const QString& file, const QString& title, const QString& formula)> showReport;
    std::function<void(const QString& equipmentId)> addImage;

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
    void AfterShown() override;
    void AfterAdded() override { OfferInitialInspection(); }
    void LoadDetailsTab(int subTab) override;
    void DetailsTabShowing(int subTab) override;
    QList<ModeRule> FieldModeRules() override;
    bool RunFilterDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDetails();
    void buildGeneralPage(QWidget* page);
    void buildSchedulePage(QWidget* page);
    void buildLaterPages();
    void buildCustomPage(QWidget* page);
    void connectPages();
    // The grids' layouts as the pages start.
    void FormatPageGrid(const char* name);
    // The selection rules of the pages' buttons.
    void UpdateHistoryButtons();
    void UpdateImageButtons();
    void UpdateNoteButtons();
    // The selected data row of a page grid; -1 without one.
    int pageRow(const char* name) const;
    void showPageReport(const EquipmentPageReport& report);
    void exportSchedule();
    void exportHistory();
    void ShowScheduleDay(clsEquipment& record);
    void ReadScheduleDay(clsEquipment& record);
    // The "copy" command's steps.
    void CopyEquipmentRecord();
    // The "show_thumbnail" command's steps.
    void RunThumbnailCommand();
    // Empties the page grids and the image view, and sets their buttons as
    // for no row.
    void ClearPages();
    // Runs a page button's step as a command: not while another runs, and
    // the window does not close under its dialogs.
    void onClick(QPushButton* button, void (frmEquipmentList::*step)());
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
    ImageView* ldImage_ = nullptr;
    QScrollBar* vscImage_ = nullptr;
    qint32 imageInView_ = 0;
};

// Opens the equipment screen on one item, as the screens that list
// equipment do on a double click: the open screen is asked directly;
// otherwise the item's filter is written, the screen opened by name (under
// the user's permission) and given the item.
void OpenEquipmentInfo(const QString& equipmentId);

// Registers the subsystem's windows with the child-window manager.
void RegisterEquipmentWindows();

} // namespace tandrel

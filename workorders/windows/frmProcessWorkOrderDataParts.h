#pragma once

#include "workorders/clsPartsUsed.h"

#include "common/PromptService.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;

namespace tandrel {

class CodeCombo;
class DatePicker;
class FieldEdit;
class KeyedToolBar;
class KeyPreview;
class NumberEdit;
class StateTimer;

// "Parts Used": the modal editor of the parts used on one work activity
// record, one parts-used record at a time, with paging through the record's
// parts. The Work Activity screen refills its parts grid when it returns.
//
// Mode 3 while no record is shown (a record that could not be read, or one
// just deleted), 1 while a new one is entered, 0 while a stored one is
// edited. An edit not yet stored is a change: every command that leaves the
// record, and closing the window, asks before it drops it.
class frmProcessWorkOrderDataParts : public QDialog {
    Q_OBJECT
public:
    explicit frmProcessWorkOrderDataParts(QWidget* parent = nullptr);

    // Opens the editor on the work activity record eventId: on its parts-used
    // record partsUsedId, or on a new one when it is 0. Returns when the
    // window has closed.
    void Display(int eventId, int partsUsedId);

    // The one command step of the toolbar's keys ("new", "save", "delete",
    // "refresh", "previous", "next") and of their function keys; other keys
    // do nothing.
    void RunCommand(const QString& buttonKey);

    // Escape and the close box: asked about an unsaved edit first; any
    // answer but Yes keeps the window open.
    void reject() override;

    enum Mode : short { kModeEdit = 0, kModeNew = 1, kModeNone = 3 };

    static inline const QString kCaption = QStringLiteral("Parts Used");

    FieldEdit* txtWorkOrderNo() const { return txtWorkOrderNo_; }
    FieldEdit* txtPartNo() const { return txtPartNo_; }
    FieldEdit* txtPartDesc() const { return txtPartDesc_; }
    DatePicker* txtDate() const { return txtDate_; }
    NumberEdit* txtQuantity() const { return txtQuantity_; }
    CodeCombo* cboEmployee() const { return cboEmployee_; }
    KeyedToolBar* tlbParts() const { return tlbParts_; }
    StateTimer* tmrPartsUsed() const { return tmrPartsUsed_; }

    short mode() const { return mode_; }
    bool changed() const { return changed_; }
    // From 1 in partsList(); -1 while a new record is entered, 0 when the
    // record shown is not in the list.
    int position() const { return position_; }
    // "partsusedid<TAB>...", one for each parts-used record of the activity.
    const QStringList& partsList() const { return partsList_; }
    const clsPartsUsed& currentRecord() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ClearFields();
    void LoadRecord(int partsUsedId);
    void ShowRecord();
    void FieldsToRecord(clsPartsUsed& record) const;
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();

    void NewRecord();
    bool SaveRecord();
    void DeleteRecord();
    void RefreshRecord();
    void MoveRecord(bool forward);

    void CheckPartNo();
    void MarkChanged();

    short mode_ = kModeNone;
    bool changed_ = false;
    bool clearing_ = false;
    bool checking_ = false;
    int eventId_ = 0;
    int position_ = 0;
    QStringList partsList_;
    clsPartsUsed current_;

    KeyedToolBar* tlbParts_;
    QLabel* lblWorkOrderNo_;
    FieldEdit* txtWorkOrderNo_;
    QLabel* lblPartNo_;
    FieldEdit* txtPartNo_;
    QLabel* lblPartDesc_;
    FieldEdit* txtPartDesc_;
    QLabel* lblDate_;
    DatePicker* txtDate_;
    QLabel* lblQuantity_;
    NumberEdit* txtQuantity_;
    QLabel* lblEmployee_;
    CodeCombo* cboEmployee_;
    StateTimer* tmrPartsUsed_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel

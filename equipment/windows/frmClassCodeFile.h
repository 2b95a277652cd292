#pragma once

#include "equipment/clsClassCodeFile.h"

#include "common/PromptService.h"

#include <memory>
#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

namespace tandrel {

class FieldEdit;
class KeyedToolBar;
class KeyPreview;
class StateTimer;

// "Class Code Files": the modal dialog in which the user attaches documents
// to one class code and steps through those stored for it. The class code
// screen's Files tab opens it:
//
//     frmClassCodeFile dlg(this);
//     dlg.Display(classCode, {});   // ready for a new document
//     ... refill the Files tab
//
// The mode says what the fields hold: 0 a stored document, 1 a new document
// being entered, 3 none. Only a new document's file and description can be
// changed; the control-state timer enables the toolbar and the fields from
// the mode and the changed flag. The list of documents is read once, when
// the dialog opens, and afterwards kept in step with the dialog's own
// additions and deletions only.
class frmClassCodeFile : public QDialog {
    Q_OBJECT
public:
    explicit frmClassCodeFile(QWidget* parent = nullptr);
    ~frmClassCodeFile() override;

    enum Mode : short { kModeShown = 0, kModeNew = 1, kModeNone = 3 };

    static inline const QString kCaption = QStringLiteral("Class Code Files");

    // Opens the dialog on the documents of the class code, showing the one of
    // that file name, or ready for a new one when the name is empty. Returns
    // once the dialog has closed.
    void Display(const QString& classCode, const QString& fileName);

    // The commands of the toolbar's keys: "new", "save", "delete",
    // "refresh", "previous", "next"; any other key does nothing. An error
    // ends the command with its text in an information box.
    void RunFileCommand(const QString& key);
    // The "..." button: the file to store, chosen in the file dialog.
    void cmdBrowse_Click();

    // Escape and the close box: unsaved input is asked about first; any
    // answer but Yes keeps the dialog open.
    void reject() override;

    short mode() const { return mode_; }
    bool changed() const { return changed_; }
    // Where the shown document stands in the list, from 1; 0 when its name is
    // not in the list, -1 after New.
    int position() const { return position_; }
    // The documents: class code, TAB, file name, TAB, description.
    const QStringList& documents() const { return documents_; }
    // The document shown or just stored; null before the first.
    const clsClassCodeFile* currentRecord() const { return current_.get(); }

    KeyedToolBar* tlbParts() const { return tlbParts_; }
    FieldEdit* txtClassCodeID() const { return txtClassCodeID_; }
    FieldEdit* txtFilename() const { return txtFilename_; }
    FieldEdit* txtDescription() const { return txtDescription_; }
    QPushButton* cmdBrowse() const { return cmdBrowse_; }
    StateTimer* tmrPartsUsed() const { return tmrPartsUsed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFile(const QString& classCode, const QString& fileName);
    void ShowRecord(const clsClassCodeFile& record);
    void FindFileIndex(const QString& fileName);
    void ClearFields();
    void MarkChanged();
    void NewRecord();
    bool SaveRecord();
    bool AddRecord();
    void DeleteRecord();
    void RefreshRecord();
    // Steps by one document, forward (1) or back (-1).
    void MoveToFile(int step);
    MsgResult ConfirmDiscardChanges();

    QString classCode_;
    QStringList documents_;
    int position_ = 0;
    std::unique_ptr<clsClassCodeFile> current_;
    short mode_ = kModeNone;
    bool changed_ = false;
    bool loading_ = false;

    QFrame* fraToolbar_;
    KeyedToolBar* tlbParts_;
    QFrame* fraFields_;
    QLabel* lblClassCodeID_;
    FieldEdit* txtClassCodeID_;
    QLabel* lblFilename_;
    FieldEdit* txtFilename_;
    QPushButton* cmdBrowse_;
    QLabel* lblDescription_;
    FieldEdit* txtDescription_;
    StateTimer* tmrPartsUsed_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel

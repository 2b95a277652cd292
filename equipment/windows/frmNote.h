#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class DataGrid;
class TextCollection;

// The notes grid of an owner's screen (an equipment item, a work order):
// note id (hidden), date, author, text and the note's token (hidden), the
// heading bold. Filling puts the owner's notes in, then the widths the user
// left (section "<window>-<grid>"), or the contents' while there are none,
// and heights that show each note whole.
void FormatNotesGrid(DataGrid& grid);
void FillNotesGrid(DataGrid& grid, const TextCollection& notes, const QString& windowName);
// Asks "Delete Note <text>?" (unless the user bypasses confirmations) and
// deletes the note of a data row with the token its hidden column holds, so
// that a note changed meanwhile is refused (the database says why). True
// when it was deleted.
bool DeleteNoteOfRow(const DataGrid& grid, int row);

// "Note": the one-text dialog through which the owners' screens add and edit
// a note of an equipment item, a class code or a work order (kind 1), and
// the class code's problems, solutions and solution categories (kinds 2 to
// 4). One call of Display is one use of the dialog:
//
//     frmNote dlg;
//     if (dlg.Display(1, {}, QStringLiteral("IP-1")))   // a new equipment note
//         ... refill the notes
//     dlg.Display(1, noteId);                           // edit a note
//     dlg.Display(1, {}, {}, {}, 0, workReqNo);         // a new work order note
//     dlg.Display(3, {}, {}, classCode, categoryId);    // a new solution
//     dlg.Display(4, categoryId);                       // edit a category
//
// OK is enabled by the first change of the text; it adds or saves the record
// and closes the dialog when that succeeded, and otherwise keeps it open with
// the text for another try (the database's message has been shown). Close
// and the close box store nothing.
class frmNote : public QDialog {
    Q_OBJECT
public:
    enum Kind { kNote = 1, kClassCodeProblem = 2, kClassCodeSolution = 3, kClassCodeSolutionCategory = 4 };

    explicit frmNote(QWidget* parent = nullptr);
    ~frmNote() override;

    // Opens the dialog modally and returns once it has closed: true when the
    // record was added or saved. sID given: edit that record; otherwise
    // create one for the owner given (kind 1: sEquipmentID, else
    // sClassCodeID, else sWorkReqNo; kinds 2 to 4: sClassCodeID, and for a
    // solution also its category sSolutionCategoryID). Kinds 2 to 4 given
    // neither store nothing, nor does a kind this dialog does not know.
    bool Display(int sFormType, const QVariant& sID = {}, const QVariant& sEquipmentID = {},
                 const QVariant& sClassCodeID = {}, qint16 sSolutionCategoryID = 0, const QString& sWorkReqNo = {});

    QPlainTextEdit* txtNote() const { return txtNote_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { None, New, Edit };

    // The record of the kind, as the dialog uses it.
    struct OneText;
    template <class Record> struct Held;

    void cmdOK_Click();
    void cmdCancel_Click();
    void txtNote_Change();
    // Where the last change of the text ended and how much it put in.
    void txtNote_ContentsChange(int position, int charsRemoved, int charsAdded);

    int kind_ = 0;
    // None for a kind this dialog does not know (OK then stores nothing).
    std::unique_ptr<OneText> record_;
    Mode mode_ = Mode::None;
    // Set while the dialog itself fills the text field.
    bool loading_ = false;
    bool result_ = false;
    // The longest text the kind takes; 0 for no limit.
    int maxLength_ = 0;
    int lastChangeEnd_ = 0;
    int lastChangeAdded_ = 0;

    QPlainTextEdit* txtNote_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel

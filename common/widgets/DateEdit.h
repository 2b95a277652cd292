#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace tandrel {

class FieldEdit;

// A date field that may also be empty: a masked line edit ("__/__/____" or
// "__/__/__") over the shared date reader. Qt's own date edit always holds a
// date, which the record fields of the screens do not.
//
// The field holds a date when every place of the mask is typed and the text
// reads as a date; text() is then the shown text, else "". A stored text is
// shown only when it reads as a date (any form the data layer's reader
// knows, a time after the date included); any other text empties the field.
//
// date() is the date itself. A date set by code keeps its century in the
// two-digit form (01/01/25 shown for 1925 reads back as 1925); a typed
// two-digit year is read as 1930 to 2029. A click into a blank field puts
// the cursor at its first place, wherever it falls.
//
// A typed text that is no date (part of the mask typed, 02/30/2005) stays
// as it was typed when the field is left: the field then holds no date, and
// isMistyped() tells it from an empty field, so that a screen can refuse to
// send it (TypedDatesValid below) instead of sending no date.
//
// changed() comes for every change of the shown text or of the date, from
// the user or from code alike; setting what the field already shows raises
// nothing.
//
// The inner line edit has no name of its own: the field's objectName is the
// control's name for the permission checks.
class DateEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    enum class Format {
        Year4, // "mm/dd/yyyy", mask "__/__/____"
        Year2, // "mm/dd/yy", mask "__/__/__"
    };

    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(Format format, QWidget* parent = nullptr);

    Format format() const;
    // Keeps the date, shown in the new form.
    void setFormat(Format format);
    // "mm/dd/yyyy" or "mm/dd/yy".
    QString displayFormat() const;

    bool hasDate() const;
    // Places of the mask are typed, but they make no date.
    bool isMistyped() const;
    // What the user typed, as it stands (the mask's blanks left out).
    QString typedText() const;
    // The shown text when the field holds a date, else "" (never the mask).
    QString text() const;
    // Shows the stored text's date when it reads as a date, else empties
    // the field.
    void setText(const QString& stored);
    // Invalid when the field holds no date.
    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate& date);
    void clear();
    void setToday();

    // Read-only: the user cannot change the date; the field keeps the
    // locked look (the edits' button-face background). Locked is the same
    // state under the name the screens' state tables use.
    bool isReadOnly() const;
    void setReadOnly(bool on);
    bool locked() const { return isReadOnly(); }
    void setLocked(bool on) { setReadOnly(on); }

    // The inner line edit, for tests and focus handling.
    QLineEdit* editor() const;

signals:
    void changed();

private:
    QString shownText(const QDate& date) const;
    // What the typed text stands for; invalid unless every place is typed.
    QDate typedDate() const;
    void display(const QDate& date);
    void userEdited();

    Format format_ = Format::Year4;
    QDate date_;
    FieldEdit* edit_;
    int syncing_ = 0;
};

// The one check of typed dates before a screen sends what its date boxes
// hold (DateEdit and DatePicker boxes): the first box that shows a typed
// text that is no date is named in "<text> is not a valid date.", takes the
// focus, and the answer is false. True when every box holds a date or is
// empty; disabled boxes are passed over.
bool TypedDatesValid(const QList<QWidget*>& boxes);

} // namespace tandrel

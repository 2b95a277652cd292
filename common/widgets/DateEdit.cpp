#include "DateEdit.h"

#include "common/modFormat.h"
#include "common/PromptService.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace tandrel {

namespace {

// The field edit's mask form: "#" a digit place.
QString maskOf(DateEdit::Format format) {
    return format == DateEdit::Format::Year4 ? QStringLiteral("##/##/####") : QStringLiteral("##/##/##");
}

// The Qt pattern of a form: the shown text is always two-digit months and
// days.
QString patternOf(DateEdit::Format format) {
    return format == DateEdit::Format::Year4 ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yy");
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : DateEdit(Format::Year4, parent) {}

// The inner edit is the shared masked field, so that a click into a blank
// date starts at its first place as in every masked field.
DateEdit::DateEdit(Format format, QWidget* parent) : QWidget(parent), format_(format), edit_(new FieldEdit(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    setFocusProxy(edit_);
    setFocusPolicy(edit_->focusPolicy());
    setSizePolicy(edit_->sizePolicy());
    edit_->setEditMask(maskOf(format_));
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (!syncing_)
            userEdited();
    });
}

DateEdit::Format DateEdit::format() const { return format_; }

void DateEdit::setFormat(Format format) {
    if (format == format_)
        return;
    const QString before = text();
    format_ = format;
    ++syncing_;
    edit_->setEditMask(maskOf(format_));
    edit_->setText(shownText(date_));
    --syncing_;
    if (text() != before)
        emit changed();
}

QString DateEdit::displayFormat() const {
    return format_ == Format::Year4 ? QStringLiteral("mm/dd/yyyy") : QStringLiteral("mm/dd/yy");
}

bool DateEdit::hasDate() const { return date_.isValid(); }

bool DateEdit::isMistyped() const {
    return !date_.isValid() && !typedText().remove(QLatin1Char('/')).trimmed().isEmpty();
}

QString DateEdit::typedText() const { return edit_->text(); }

QString DateEdit::text() const { return date_.isValid() ? edit_->text() : QString(); }

void DateEdit::setText(const QString& stored) {
    const QDateTime when = ParseGridDate(stored);
    display(when.isValid() ? when.date() : QDate());
}

QDate DateEdit::date() const { return date_; }

void DateEdit::setDate(const QDate& date) { display(date); }
void DateEdit::clear() { display(QDate()); }
void DateEdit::setToday() { display(QDate::currentDate()); }

bool DateEdit::isReadOnly() const { return edit_->isReadOnly(); }

void DateEdit::setReadOnly(bool on) {
    edit_->setReadOnly(on);
    ApplyLockedLook(*edit_, on);
}

QLineEdit* DateEdit::editor() const { return edit_; }

QString DateEdit::shownText(const QDate& date) const {
    return date.isValid() ? date.toString(patternOf(format_)) : QString();
}

QDate DateEdit::typedDate() const {
    // displayText keeps the mask's blanks: a date needs every place typed.
    if (edit_->displayText().contains(QLatin1Char('_')))
        return {};
    const QDateTime when = ParseGridDate(edit_->text());
    return when.isValid() ? when.date() : QDate();
}

void DateEdit::display(const QDate& date) {
    const QDate before = date_;
    const QString shownBefore = edit_->displayText();
    date_ = date.isValid() ? date : QDate();
    ++syncing_;
    if (date_.isValid())
        edit_->setText(shownText(date_));
    else
        edit_->clear();
    --syncing_;
    if (date_ != before || edit_->displayText() != shownBefore)
        emit changed();
}

void DateEdit::userEdited() {
    date_ = typedDate();
    emit changed();
}

bool TypedDatesValid(const QList<QWidget*>& boxes) {
    for (QWidget* box : boxes) {
        // A disabled box is not part of what the screen sends.
        if (!box || !box->isEnabled())
            continue;
        QString typed;
        if (const auto* edit = qobject_cast<const DateEdit*>(box); edit && edit->isMistyped())
            typed = edit->typedText();
        else if (const auto* picker = qobject_cast<const DatePicker*>(box); picker && picker->isMistyped())
            typed = picker->text();
        else
            continue;
        MsgBox(QStringLiteral("%1 is not a valid date.").arg(typed), MsgButtons::Ok, MsgIcon::Information,
               kProgramTitle);
        box->setFocus();
        return false;
    }
    return true;
}

} // namespace tandrel

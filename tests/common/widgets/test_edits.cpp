// The edit controls of the screens: the field that is empty or a date, the
// date and time pickers, the number field with its limits and up-down
// arrows, the month view whose changes can be refused, and the text field's
// typing rules and states.

#include "common/PromptService.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/MonthView.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TimePicker.h"
#include "common/widgets/UpDown.h"
#include "Prompts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

// Drives the edit controls with simulated keys, clicks and focus moves, then checks their text,
// value, focus and the signals they raise. Most interactive tests build a Shown, ZoomWindow or
// MonthWindow, which opens a small active window, focuses the control and connects counters or
// lists to its signals. The typed and stored variants come from case tables that GoogleTest runs
// one row at a time under the row's name. Messages are read from the one PromptService instance
// that the tests share, so its record is cleared before messages are counted. Reports may be
// queued, so events are processed between an act and the check that depends on it.
PromptService& prompts() { return PromptService::instance(); }

// A shown dialog holding the control under test and a plain line edit after
// it, so that Tab leaves the control.
template <class Control> struct Shown {
    // Declared first so that it exists when the control's constructor receives its address. It
    // also owns the control and the line edit as their parent, so neither pointer is deleted by
    // hand.
    QDialog window;
    Control* control;
    QLineEdit* next;
    // Counts the changed signals since construction. A test that prepares the control first either
    // allows for those signals or sets this back to 0.
    int changes = 0;

    // The arguments go to the control in their order and the window follows as the last one, the
    // parent. Shown<DateEdit>(F::Year2) therefore calls DateEdit(F::Year2, &window), and with no
    // arguments the parent stands alone.
    template <class... Args>
    explicit Shown(Args&&... args) : control(new Control(std::forward<Args>(args)..., &window)) {
        next = new QLineEdit(&window);
        control->setGeometry(0, 0, 200, 24);
        next->setGeometry(0, 40, 200, 24);
        // Connected after the control is built, so a value it takes in its constructor is not
        // counted. The lambda holds this, which means that a Shown has to stay where it was built.
        QObject::connect(control, &Control::changed, control, [this] { ++changes; });
        window.resize(220, 80);
        window.show();
        // Keyboard focus belongs to the active window. Without the activation and the pass through
        // the event loop below, focusWidget() could be null and the tests would have nobody to
        // type to.
        QApplication::setActiveWindow(&window);
        control->setFocus();
        QApplication::processEvents();
    }

    // Tab to the next control and let the queued reports run.
    void leave() {
        // The key goes to whatever holds the focus and not to the control itself, because a
        // composite control such as DateEdit has the focus in its inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
};

// The Active group is named so that a disabled field is compared by the same colour role as an
// enabled one. Asked for the current group, a disabled widget would answer with its disabled
// colour.
QColor base(const QWidget& w) { return w.palette().color(QPalette::Active, QPalette::Base); }
QColor buttonFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor windowBase() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

// ===========================================================================
// DateEdit

struct StoredDateCase {
    std::string name;
    DateEdit::Format format;
    QString stored;
    QString text; // "" when the stored text is no date
    // An invalid date marks a row whose text has to leave the field empty. The test chooses its
    // branch by this.
    QDate date;
};
// GoogleTest finds this through the namespace of its argument and prints the row's name on
// failure. Without it the report would show the raw bytes of the struct.
void PrintTo(const StoredDateCase& c, std::ostream* os) { *os << c.name; }

class DateEditStored : public ::testing::TestWithParam<StoredDateCase> {};

// The field starts on another date, so that a stored text that is no date
// has to empty it.
TEST_P(DateEditStored, ShowsTheStoredTextOnlyWhenItReadsAsADate) {
    const StoredDateCase& c = GetParam();
    DateEdit edit(c.format);
    edit.setDate(QDate(2001, 1, 1));
    int changes = 0;
    // Connected after the starting date is set, so that date is not counted. The single change
    // expected below is the step from 2001 to the stored date, or from 2001 to empty.
    QObject::connect(&edit, &DateEdit::changed, [&] { ++changes; });

    edit.setText(c.stored);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_EQ(edit.hasDate(), c.date.isValid());
    EXPECT_EQ(edit.date(), c.date);
    EXPECT_EQ(changes, 1);
    // QLineEdit::text() leaves out blank places but keeps the separators, so an untouched mask
    // gives "//". The control's own text() gives an empty string for the same state.
    if (!c.date.isValid()) {
        // Empty shows the bare mask, never the last date.
        EXPECT_EQ(edit.editor()->text(), QStringLiteral("//"));
        return;
    }
    // The shown text reads back as the same date in the same form.
    DateEdit again(c.format);
    // The second field starts blank, so its date can come only from the text. This matters for the
    // two digit form, where "12/31/30" has to find its way back to 1930 without help from the
    // first field.
    again.setText(edit.text());
    EXPECT_EQ(again.date(), c.date);
    EXPECT_EQ(again.text(), c.text);
}

using F = DateEdit::Format;
// The two digit rows pin the edges of the century: 30 reads as 1930 and 29 as 2029. A time or a
// blank after the date is dropped, while a well formed text with an impossible day, such as
// 02/30/2005, empties the field and is not moved to a day in March.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateEditStored,
    ::testing::Values(
        StoredDateCase{"four_digit_year", F::Year4, "03/15/2005", "03/15/2005", QDate(2005, 3, 15)},
        StoredDateCase{"single_digits", F::Year4, "3/5/2005", "03/05/2005", QDate(2005, 3, 5)},
        StoredDateCase{"server_form_with_time", F::Year4, "2005-03-15 00:00:00.000", "03/15/2005", QDate(2005, 3, 15)},
        StoredDateCase{"date_and_time_on_site", F::Year4, "03/15/2005 08:30 PM", "03/15/2005", QDate(2005, 3, 15)},
        StoredDateCase{"date_and_blank", F::Year4, "03/15/2005 ", "03/15/2005", QDate(2005, 3, 15)},
        StoredDateCase{"no_such_day", F::Year4, "02/30/2005", "", {}},
        StoredDateCase{"month_13", F::Year4, "13/01/2005", "", {}},
        StoredDateCase{"words", F::Year4, "next week", "", {}}, StoredDateCase{"empty", F::Year4, "", "", {}},
        StoredDateCase{"blanks", F::Year4, "   ", "", {}},
        StoredDateCase{"two_digit_form", F::Year2, "03/15/05", "03/15/05", QDate(2005, 3, 15)},
        StoredDateCase{"two_digit_form_of_long_text", F::Year2, "03/15/2005", "03/15/05", QDate(2005, 3, 15)},
        StoredDateCase{"two_digit_year_1930", F::Year2, "12/31/30", "12/31/30", QDate(1930, 12, 31)},
        StoredDateCase{"two_digit_year_2029", F::Year2, "12/31/29", "12/31/29", QDate(2029, 12, 31)},
        StoredDateCase{"two_digit_form_no_date", F::Year2, "N/A", "", {}}),
    CaseName{});

// Follows one counter through the states. Empty to today gives 1, today again leaves it at 1,
// clearing gives 2, and emptying what is already empty leaves it at 2. It also keeps apart text(),
// which is empty for a blank field, and displayText(), which shows the underscores of the mask.
TEST(DateEdit, StartsEmptyAndRaisesChangedOnlyForChanges) {
    DateEdit edit;
    EXPECT_FALSE(edit.hasDate());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_EQ(edit.displayFormat(), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(edit.editor()->displayText(), QStringLiteral("__/__/____"));

    int changes = 0;
    QObject::connect(&edit, &DateEdit::changed, [&] { ++changes; });
    edit.setToday();
    EXPECT_EQ(edit.date(), QDate::currentDate());
    EXPECT_EQ(edit.text(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(changes, 1);
    edit.setToday();
    edit.setDate(QDate::currentDate());
    EXPECT_EQ(changes, 1) << "setting the shown date again raises nothing";
    edit.clear();
    EXPECT_FALSE(edit.hasDate());
    EXPECT_EQ(changes, 2);
    // An invalid QDate and an unreadable text are both ways of emptying the field. Neither may
    // raise a change here, since the field is empty already.
    edit.setDate(QDate());
    edit.setText(QStringLiteral("no date"));
    EXPECT_EQ(changes, 2) << "emptying an empty field raises nothing";
}

// The control has to hold its date beside the shown text, because two digits cannot carry the
// century. A version that parsed the text again on each call would turn 1925 into 2025 without any
// edit by the user.
TEST(DateEdit, TwoDigitFormKeepsTheCenturyOfADateSetByCode) {
    DateEdit edit(DateEdit::Format::Year2);
    edit.setDate(QDate(1925, 6, 1));
    EXPECT_EQ(edit.text(), QStringLiteral("06/01/25"));
    EXPECT_EQ(edit.date(), QDate(1925, 6, 1)) << "the shown text alone would read as 2025";
    // Changing the format has to redraw from the held date. Redrawn from "06/01/25" the field
    // would show 2025.
    edit.setFormat(DateEdit::Format::Year4);
    EXPECT_EQ(edit.text(), QStringLiteral("06/01/1925"));
    // In a Qt input mask 9 stands for a digit and the character after the semicolon is shown in
    // blank places. The mask has to change with the format, or a four digit year would not fit.
    EXPECT_EQ(edit.editor()->inputMask(), QStringLiteral("99/99/9999;_"));
}

struct TypedDateCase {
    std::string name;
    DateEdit::Format format;
    QString keys;
    // Invalid when the keys are incomplete or name no real day. The same validity is expected from
    // hasDate() after the focus has moved on.
    QDate whileTyping;        // the date before leaving
    QString textAfterLeaving; // text() once the focus moved on
    QString shownAfterLeaving;
    // True when something was typed that is no date. It separates that state from an empty field,
    // for which text() and hasDate() give the same answers.
    bool mistyped = false;
};
void PrintTo(const TypedDateCase& c, std::ostream* os) { *os << c.name; }

class DateEditTyped : public ::testing::TestWithParam<TypedDateCase> {};

TEST_P(DateEditTyped, TypedDatesAndLeavingWithoutOne) {
    const TypedDateCase& c = GetParam();
    Shown<DateEdit> w(c.format);
    // Gaining the focus may leave the cursor anywhere in the mask, so the keys are made to start
    // at the first place. They are sent to the inner line edit, which handles the typing.
    w.control->editor()->setCursorPosition(0);
    QTest::keyClicks(w.control->editor(), c.keys);
    EXPECT_EQ(w.control->date(), c.whileTyping);
    // The exact number depends on how many intermediate texts count as a change, so only a lower
    // bound is checked. Rows that never reach a date, such as 0315, have to raise changed as well.
    EXPECT_GT(w.changes, 0);
    w.leave();
    EXPECT_EQ(QApplication::focusWidget(), w.next);
    // For a mistyped date text() stays empty although the characters are still on screen. Code
    // that looks at text() alone would take 02/31/2020 for a blank field, which is why
    // isMistyped() exists.
    EXPECT_EQ(w.control->text(), c.textAfterLeaving);
    EXPECT_EQ(w.control->editor()->displayText(), c.shownAfterLeaving) << "what was typed stays";
    EXPECT_EQ(w.control->isMistyped(), c.mistyped);
    EXPECT_EQ(w.control->hasDate(), c.whileTyping.isValid());
}

// The mask checks digits and not dates, so 13452020 can be typed in full and is judged afterwards.
// A letter takes up no place: in 03x15y2005 the x and y are refused and the eight digits still
// land as 03/15/2005.
INSTANTIATE_TEST_SUITE_P(
    Keys, DateEditTyped,
    ::testing::Values(TypedDateCase{"whole_date", F::Year4, "03152005", QDate(2005, 3, 15), "03/15/2005", "03/15/2005"},
                      TypedDateCase{"two_digit_year", F::Year2, "031505", QDate(2005, 3, 15), "03/15/05", "03/15/05"},
                      TypedDateCase{"letters_are_no_places", F::Year4, "03x15y2005", QDate(2005, 3, 15), "03/15/2005",
                                    "03/15/2005"},
                      TypedDateCase{"part_of_the_mask", F::Year4, "0315", {}, "", "03/15/____", true},
                      TypedDateCase{"no_such_day", F::Year4, "02312020", {}, "", "02/31/2020", true},
                      TypedDateCase{"no_such_month_or_day", F::Year4, "13452020", {}, "", "13/45/2020", true},
                      TypedDateCase{"two_digit_no_such_month", F::Year2, "130105", {}, "", "13/01/05", true}),
    CaseName{});

// A click anywhere in a blank date, where a clerk clicks, types from its
// first place; in a typed one the cursor stays where clicked.
TEST(DateEdit, AClickIntoABlankFieldStartsAtItsFirstPlace) {
    // Both forms are tried because their masks differ in length, ten places against eight, and the
    // last check depends on that length.
    for (const auto& [format, keys, date] :
         {std::tuple{F::Year4, "03152005", QDate(2005, 3, 15)}, std::tuple{F::Year2, "031505", QDate(2005, 3, 15)}}) {
        Shown<DateEdit> w(format);
        QLineEdit* edit = w.control->editor();
        // One point lies near the right edge, the other a third of the way in. A plain masked line
        // edit would put the cursor near the click and the first digits would go into the wrong
        // places.
        for (const QPoint at : {QPoint(edit->width() - 4, edit->height() / 2), QPoint(edit->width() / 3, 12)}) {
            w.control->clear();
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            QTest::keyClicks(edit, QLatin1String(keys));
            EXPECT_EQ(w.control->date(), date) << edit->displayText().toStdString();
        }
        // The last round left a complete date, so the same click now has to be taken literally.
        // The cursor ends behind the last digit, at 10 or at 8 depending on the format.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    }
}

TEST(DateEdit, ReadOnlyRefusesTypingAndKeepsTheName) {
    Shown<DateEdit> w;
    w.control->setObjectName(QStringLiteral("txtWarrExpDate"));
    w.control->setDate(QDate(2005, 3, 15));
    // The lock is set by property name, through Qt's meta-object system, and has to arrive at the
    // same state that isReadOnly() reports. The date is set before it, so the text under test does
    // not depend on how a locked field treats code.
    w.control->setProperty("locked", true);
    EXPECT_TRUE(w.control->isReadOnly());
    w.control->editor()->setCursorPosition(0);
    QTest::keyClicks(w.control->editor(), QStringLiteral("0101"));
    EXPECT_EQ(w.control->date(), QDate(2005, 3, 15));
    EXPECT_EQ(w.control->objectName(), QStringLiteral("txtWarrExpDate"));
    // With the inner line edit unnamed, a search by object name can find only the control itself
    // under this name.
    EXPECT_TRUE(w.control->editor()->objectName().isEmpty()) << "the field's name is the control's";
    EXPECT_EQ(QApplication::focusWidget(), w.control->editor());
}

// ===========================================================================
// DatePicker and TimePicker

TEST(DatePicker, ShowsMonthDayYearAndAlwaysHoldsADate) {
    // In contrast to DateEdit this control has no empty state, so a new one shows the current
    // date. That date is set before the counter is connected and does not count among the changes.
    Shown<DatePicker> w;
    EXPECT_EQ(w.control->date(), QDate::currentDate());
    EXPECT_TRUE(w.control->calendarPopup());
    w.control->setDate(QDate(2005, 3, 5));
    EXPECT_EQ(w.control->text(), QStringLiteral("03/05/2005"));
    EXPECT_EQ(w.changes, 1);
    // The month is the first part: the up key steps it.
    w.control->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(w.control, Qt::Key_Up);
    EXPECT_EQ(w.control->date(), QDate(2005, 4, 5));
    EXPECT_EQ(w.control->text(), QStringLiteral("04/05/2005"));
    EXPECT_EQ(w.changes, 2);
}

struct TypedPickerCase {
    std::string name;
    QString keys; // typed from the month on
    QString shown;
    // For a row without a date the test checks the shown text and isMistyped(), and makes no claim
    // about what date() returns.
    QDate date; // none when the text is no date
};
void PrintTo(const TypedPickerCase& c, std::ostream* os) { *os << c.name; }

class DatePickerTyped : public ::testing::TestWithParam<TypedPickerCase> {};

// Typing replaces the selected part and moves on when the part is full, so 02312020 fills month,
// day and year in turn. The text has to be allowed to be an impossible date on the way and at the
// end, which a stock QDateEdit does not permit.
TEST_P(DatePickerTyped, TheTypedTextStaysADateOrNot) {
    const TypedPickerCase& c = GetParam();
    Shown<DatePicker> w;
    w.control->setDate(QDate(2019, 1, 1));
    w.control->setSelectedSection(QDateTimeEdit::MonthSection);
    // Setting the starting date may have been counted. The reset makes the later check speak of
    // the keys alone.
    w.changes = 0;
    QTest::keyClicks(w.control, c.keys);
    EXPECT_EQ(w.control->text(), c.shown);
    EXPECT_GT(w.changes, 0);
    w.leave();
    EXPECT_EQ(QApplication::focusWidget(), w.next);
    // Losing the focus is the point where a stock date editor puts its text right. Here 02/31/2020
    // has to survive it, so that the user can see and correct what was typed.
    EXPECT_EQ(w.control->text(), c.shown) << "leaving keeps what was typed";
    EXPECT_EQ(w.control->isMistyped(), !c.date.isValid());
    if (c.date.isValid()) {
        EXPECT_EQ(w.control->date(), c.date);
    }
    // Hidden and shown again, as a window that is minimised and restored.
    w.window.hide();
    w.window.show();
    QApplication::processEvents();
    EXPECT_EQ(w.control->text(), c.shown);
    // This date is in no row, so the text has to change in each of them. It has to end the
    // mistyped state too, or a later check would refuse a date that code has just set.
    w.control->setDate(QDate(2021, 5, 6));
    EXPECT_EQ(w.control->text(), QStringLiteral("05/06/2021")) << "a date set by code replaces the text";
    EXPECT_FALSE(w.control->isMistyped());
}

// A slash closes a part early and the part is filled up with a zero, so 3/5/2021 becomes
// 03/05/2021. The impossible day is typed with and without slashes because the two take different
// paths from part to part.
INSTANTIATE_TEST_SUITE_P(Keys, DatePickerTyped,
                         ::testing::Values(TypedPickerCase{"whole_date", "03152021", "03/15/2021", QDate(2021, 3, 15)},
                                           TypedPickerCase{"short_parts", "3/5/2021", "03/05/2021", QDate(2021, 3, 5)},
                                           TypedPickerCase{"no_such_day", "02312020", "02/31/2020", {}},
                                           TypedPickerCase{"no_such_day_with_slashes", "02/31/2020", "02/31/2020", {}},
                                           TypedPickerCase{"no_such_month_or_day", "13452020", "13/45/2020", {}}),
                         CaseName{});

TEST(DatePicker, TabGoesFromPartToPartAndTheArrowsStepThePartOfTheCaret) {
    Shown<DatePicker> w;
    w.control->setDate(QDate(2019, 1, 1));
    w.control->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(w.control, QStringLiteral("03"));
    // The two digits of 03 fill the month and the caret has gone on to the day, so this Tab moves
    // from the day to the year. The day is never typed and stays 1, which gives 03/01/2021 after
    // the next keys.
    QTest::keyClick(w.control, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.control) << "the year is left to type";
    QTest::keyClicks(w.control, QStringLiteral("2021"));
    EXPECT_EQ(w.control->date(), QDate(2021, 3, 1));
    // The caret is in the year, so the up key turns 2021 into 2022. Were the step tied to the
    // first part, the month would go to 4 instead.
    QTest::keyClick(w.control, Qt::Key_Up);
    EXPECT_EQ(w.control->date(), QDate(2022, 3, 1));
    QTest::keyClick(w.control, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.next) << "from the last part, Tab leaves";
}

// The keys would form the start of 02/31, a text this picker otherwise accepts, so the unchanged
// text shows that the lock comes before the picker's own handling of digits.
TEST(DatePicker, ALockedPickerTakesNoDigit) {
    Shown<DatePicker> w;
    w.control->setDate(QDate(2019, 1, 1));
    w.control->setReadOnly(true);
    w.control->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(w.control, QStringLiteral("0231"));
    EXPECT_EQ(w.control->text(), QStringLiteral("01/01/2019"));
}

// The one check the screens run before they send dates.
TEST(TypedDatesValid, NamesTheFirstTypedTextThatIsNoDateAndGivesItTheFocus) {
    // The edit and the picker are checked in the order of the list passed in, and the plain line
    // edit is there to hold the focus. When the focus is later found in a date field, the check
    // must have put it there.
    QDialog window;
    auto* edit = new DateEdit(&window);
    auto* picker = new DatePicker(&window);
    auto* other = new QLineEdit(&window);
    picker->move(0, 30);
    other->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    // The record is shared by the whole program run, so messages of earlier tests have to go
    // before the list can be expected to be empty.
    prompts().clear();
    edit->clear();
    picker->setDate(QDate(2019, 1, 1));
    EXPECT_TRUE(TypedDatesValid({edit, picker})) << "an empty box and a date pass";
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Both fields are given texts that are no dates, the picker first and the edit second. As the
    // edit stands first in the list, the result shows that the order of the list counts and not
    // the order of typing.
    picker->setFocus();
    picker->setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(picker, QStringLiteral("02312020"));
    edit->setFocus();
    edit->editor()->setCursorPosition(0);
    QTest::keyClicks(edit->editor(), QStringLiteral("1345"));
    // Moves the focus out of both fields, so that the typed texts are final and the focus check
    // after the call means something.
    other->setFocus();
    EXPECT_FALSE(TypedDatesValid({edit, picker}));
    ASSERT_EQ(prompts().recorded().size(), 1);
    // The message quotes the text without the blank places of the mask: 1345 is shown as
    // 13/45/____ and reported as "13/45/". The control's text() could not be used here, since it
    // is empty for a mistyped date.
    EXPECT_EQ(prompts().recorded()[0].text, QStringLiteral("13/45/ is not a valid date."));
    EXPECT_EQ(prompts().recorded()[0].title, kProgramTitle);
    EXPECT_EQ(QApplication::focusWidget(), edit->editor());

    // With the first field put right, the same call has to go on to the picker, name its text and
    // move the focus there. A check that stopped at the first field would return true.
    edit->setText(QStringLiteral("03/15/2005"));
    prompts().clear();
    EXPECT_FALSE(TypedDatesValid({edit, picker}));
    EXPECT_EQ(test::MessageTexts(), QStringList{"02/31/2020 is not a valid date."});
    EXPECT_TRUE(picker->hasFocus());
}

// Midnight is both the starting value and a value that can be set, so it must not double as a sign
// for empty. The three changes are 00:00 to 20:30, to 12:05 and back to 00:00; the second
// setMidnight() adds none.
TEST(TimePicker, MidnightIsTwelveAmAndStaysATime) {
    TimePicker picker;
    int changes = 0;
    QObject::connect(&picker, &TimePicker::changed, [&] { ++changes; });
    EXPECT_EQ(picker.text(), QStringLiteral("12:00 AM"));
    picker.setTime(QTime(20, 30));
    EXPECT_EQ(picker.text(), QStringLiteral("08:30 PM"));
    picker.setTime(QTime(12, 5));
    EXPECT_EQ(picker.text(), QStringLiteral("12:05 PM"));
    picker.setMidnight();
    EXPECT_EQ(picker.text(), QStringLiteral("12:00 AM"));
    EXPECT_EQ(picker.time(), QTime(0, 0)) << "midnight is a time, not an empty one";
    EXPECT_EQ(changes, 3);
    picker.setMidnight();
    EXPECT_EQ(changes, 3);
}

struct TypedTimeCase {
    std::string name;
    // Chosen in the other half of the day from the expected result in the rows where the letter
    // matters. Starting from 23:59, the digits 1030 alone would leave 10:30 PM, so an AM can only
    // come from the letter.
    QTime start;
    QString keys; // typed from the hours on, as after tabbing into the field
    QString shown;
    QTime time;
};
void PrintTo(const TypedTimeCase& c, std::ostream* os) { *os << c.name; }

class TimePickerTyped : public ::testing::TestWithParam<TypedTimeCase> {};

// Typing starts in the hours part, and the letters have to work from whatever part the digits have
// led to. Text and time are compared after a Tab, so the half of the day has to outlast it.
TEST_P(TimePickerTyped, LettersSetTheHalfOfTheDayAsDigitsSetTheTime) {
    const TypedTimeCase& c = GetParam();
    Shown<TimePicker> w;
    w.control->setTime(c.start);
    w.control->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(w.control, c.keys);
    w.leave();
    EXPECT_EQ(w.control->text(), c.shown);
    EXPECT_EQ(w.control->time(), c.time);
}

// Twelve is the special hour: 1200a is 0:00 and 1200p is 12:00. The letter alone shifts the time
// by twelve hours and keeps the minutes, so A turns 22:30 into 10:30, while a in the morning
// changes nothing. In 1030AM the M is accepted without effect, and in 1030AP the P overrides the
// A.
INSTANTIATE_TEST_SUITE_P(
    Keys, TimePickerTyped,
    ::testing::Values(TypedTimeCase{"a_after_the_digits", QTime(23, 59), "1030A", "10:30 AM", QTime(10, 30)},
                      TypedTimeCase{"am_after_the_digits", QTime(23, 59), "1030AM", "10:30 AM", QTime(10, 30)},
                      TypedTimeCase{"as_it_reads", QTime(23, 59), "10:30 AM", "10:30 AM", QTime(10, 30)},
                      TypedTimeCase{"lower_case", QTime(23, 59), "10:30 am", "10:30 AM", QTime(10, 30)},
                      TypedTimeCase{"p_after_the_digits", QTime(0, 0), "0830P", "08:30 PM", QTime(20, 30)},
                      TypedTimeCase{"pm_as_it_reads", QTime(0, 0), "08:30 PM", "08:30 PM", QTime(20, 30)},
                      TypedTimeCase{"noon", QTime(0, 0), "1200p", "12:00 PM", QTime(12, 0)},
                      TypedTimeCase{"midnight", QTime(12, 0), "1200a", "12:00 AM", QTime(0, 0)},
                      TypedTimeCase{"a_alone_keeps_hours_and_minutes", QTime(22, 30), "A", "10:30 AM", QTime(10, 30)},
                      TypedTimeCase{"p_alone_keeps_hours_and_minutes", QTime(10, 30), "p", "10:30 PM", QTime(22, 30)},
                      TypedTimeCase{"a_in_the_morning_changes_nothing", QTime(9, 5), "a", "09:05 AM", QTime(9, 5)},
                      TypedTimeCase{"other_letters_do_nothing", QTime(22, 30), "xz", "10:30 PM", QTime(22, 30)},
                      TypedTimeCase{"the_last_half_typed_wins", QTime(23, 59), "1030AP", "10:30 PM", QTime(22, 30)}),
    CaseName{});

// The machine's language has designators of its own; the English ones stay
// what the field shows.
TEST(TimePicker, TheLanguagesOwnDesignatorsSetTheHalfToo) {
    // A default constructed QLocale is a copy of the current default. It is put back at the end,
    // because the default applies to the whole program and later tests would otherwise run in
    // Greek.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    // If the language used the English designator, the keys below would prove nothing about
    // designators of its own.
    ASSERT_NE(QLocale().amText(), QStringLiteral("AM"));
    {
        // The picker is built after the default has changed and destroyed before it is put back,
        // so its whole life is spent under the Greek locale.
        Shown<TimePicker> w;
        w.control->setTime(QTime(10, 30));
        w.control->setSelectedSection(QDateTimeEdit::MinuteSection);
        const QString afternoon = QLocale().pmText().left(1);
        const QString morning = QLocale().amText().left(1);
        // keyClicks() is meant for Latin characters, so the Greek letter is sent as the text of an
        // event without a known key code. The picker therefore has to look at the text of the
        // event and not at its key.
        QTest::sendKeyEvent(QTest::Click, w.control, Qt::Key_unknown, afternoon, Qt::NoModifier);
        EXPECT_EQ(w.control->text(), QStringLiteral("10:30 PM"));
        QTest::sendKeyEvent(QTest::Click, w.control, Qt::Key_unknown, morning, Qt::NoModifier);
        EXPECT_EQ(w.control->text(), QStringLiteral("10:30 AM"));
        // The English letter has to go on working beside the local one: from 10:30 in the morning
        // P gives 22:30.
        QTest::keyClicks(w.control, QStringLiteral("P"));
        EXPECT_EQ(w.control->time(), QTime(22, 30));
    }
    QLocale::setDefault(before);
}

TEST(TimePicker, ALockedPickerTakesNoLetter) {
    Shown<TimePicker> w;
    w.control->setTime(QTime(22, 30));
    w.control->setReadOnly(true);
    QTest::keyClicks(w.control, QStringLiteral("A"));
    EXPECT_EQ(w.control->time(), QTime(22, 30));
}

// ===========================================================================
// NumberEdit

struct TypedNumberCase {
    std::string name;
    NumberEdit::Kind kind;
    QString keys;
    // The text before the focus leaves, which is what the keys produced. The form with currency
    // sign, thousands and fixed decimals comes only on leaving, so this and the next field often
    // differ.
    QString whileTyping;
    QString afterLeaving;
    double value;
    bool empty = false;
    // Empty leaves the form that belongs to the kind.
    QString format = {};
    // Without a value setRange() is not called, so the row runs with the limits the control starts
    // with.
    std::optional<std::pair<double, double>> range = {};
};
void PrintTo(const TypedNumberCase& c, std::ostream* os) { *os << c.name; }

class NumberEditTyped : public ::testing::TestWithParam<TypedNumberCase> {};

TEST_P(NumberEditTyped, TypingAndTheShownForm) {
    const TypedNumberCase& c = GetParam();
    Shown<NumberEdit> w(c.kind);
    // Format and limits are set before the keys, because the limits help decide which keys are
    // taken: with 0 to 600 a whole number refuses the minus at once.
    if (!c.format.isEmpty())
        w.control->setDisplayFormat(c.format);
    if (c.range)
        w.control->setRange(c.range->first, c.range->second);
    QTest::keyClicks(w.control, c.keys);
    EXPECT_EQ(w.control->text(), c.whileTyping) << "the typed text stays while typing";
    w.leave();
    EXPECT_EQ(w.control->text(), c.afterLeaving);
    EXPECT_EQ(w.control->isEmpty(), c.empty);
    EXPECT_DOUBLE_EQ(w.control->value(), c.value);
}

using K = NumberEdit::Kind;
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberEditTyped,
    ::testing::Values(
        TypedNumberCase{"empty_reads_zero", K::Whole16, "", "", "", 0, true},
        TypedNumberCase{"whole_refuses_the_point", K::Whole32, "12.5", "125", "125", 125},
        TypedNumberCase{"whole16_refuses_what_it_cannot_hold", K::Whole16, "40000", "4000", "4000", 4000},
        TypedNumberCase{"whole16_negative", K::Whole16, "-32768", "-32768", "-32768", -32768},
        TypedNumberCase{"no_minus_without_negatives", K::Whole16, "-5", "5", "5", 5, false, {}, {{0, 600}}},
        TypedNumberCase{"letters_refused", K::Double, "12a3", "123", "123", 123},
        TypedNumberCase{"decimal_negative", K::Decimal, "-1.5", "-1.5", "-1.50", -1.5},
        TypedNumberCase{"decimal_refuses_a_third_decimal", K::Decimal, "2.345", "2.34", "2.34", 2.34},
        TypedNumberCase{"decimal_one_place", K::Decimal, ".5", ".5", "0.50", 0.5},
        TypedNumberCase{"currency", K::Currency, "1234.5", "1234.5", "$1,234.50", 1234.5},
        TypedNumberCase{"currency_below_one", K::Currency, ".4", ".4", "$0.40", 0.4},
        TypedNumberCase{
            "currency_sign_kept_for_the_limits", K::Currency, "-5", "-5", "($5.00)", -5, false, {}, {{0, 1e9}}},
        TypedNumberCase{"currency_parentheses_kept_for_the_limits",
                        K::Currency,
                        "(5)",
                        "(5)",
                        "($5.00)",
                        -5,
                        false,
                        {},
                        {{0, 1e9}}},
        TypedNumberCase{"currency_typed_with_dollar", K::Currency, "$5", "$5", "$5.00", 5},
        TypedNumberCase{"currency_leading_blank_form", K::Currency, "12", "12", " $12.00", 12, false, " $0.00"},
        TypedNumberCase{"currency_thousands_form", K::Currency, "1234.5", "1234.5", "$1,234.50", 1234.5, false,
                        "$#,##0.00"},
        TypedNumberCase{"single_precision", K::Single, "0.1", "0.1", "0.1", double(0.1f)},
        TypedNumberCase{"double_with_exponent", K::Double, "1.5e3", "1.5e3", "1500", 1500},
        TypedNumberCase{"a_sign_alone_empties", K::Decimal, "-", "-", "", 0, true},
        TypedNumberCase{"a_point_alone_empties", K::Double, ".", ".", "", 0, true}),
    CaseName{});

struct SetNumberCase {
    std::string name;
    NumberEdit::Kind kind;
    double set;
    // What value() has to return after the set, which may differ from what was passed in through
    // rounding or through the range of the kind.
    double value;
    QString text;
};
void PrintTo(const SetNumberCase& c, std::ostream* os) { *os << c.name; }

class NumberEditSet : public ::testing::TestWithParam<SetNumberCase> {};

// The value is what the field shows, so that a screen saves what the user
// saw.
TEST_P(NumberEditSet, ValueIsWhatTheKindHoldsAndShows) {
    const SetNumberCase& c = GetParam();
    NumberEdit edit(c.kind);
    edit.setValue(c.set);
    EXPECT_DOUBLE_EQ(edit.value(), c.value);
    EXPECT_EQ(edit.text(), c.text);
    EXPECT_FALSE(edit.isEmpty());
}

// Rounding depends on the kind. Whole numbers go half to even, so 2.5 gives 2 and 3.5 gives 4,
// while currency goes half away from zero, so 0.125 gives 0.13. Decimal rounds the digits as
// written: 2.675 gives 2.68 although its nearest double lies slightly below. Values beyond the
// kind are held at its end, as 100000 at 32767, and -0.004 becomes a plain zero without
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberEditSet,
    ::testing::Values(SetNumberCase{"whole_half_to_even_down", K::Whole16, 2.5, 2, "2"},
                      SetNumberCase{"whole_half_to_even_up", K::Whole16, 3.5, 4, "4"},
                      SetNumberCase{"whole16_kept_in_range", K::Whole16, 100000, 32767, "32767"},
                      SetNumberCase{"whole32_kept_in_range", K::Whole32, -1e12, -2147483648.0, "-2147483648"},
                      SetNumberCase{"decimal_rounds_the_decimal_digits", K::Decimal, 2.675, 2.68, "2.68"},
                      SetNumberCase{"currency_rounds_half_away", K::Currency, 0.125, 0.13, "$0.13"},
                      SetNumberCase{"currency_no_negative_zero", K::Currency, -0.004, 0, "$0.00"},
                      SetNumberCase{"currency_negative", K::Currency, -5, -5, "($5.00)"},
                      SetNumberCase{"currency_thousands", K::Currency, 1234567.891, 1234567.89, "$1,234,567.89"},
                      SetNumberCase{"single_holds_single", K::Single, 1.0 / 3, double(1.0f / 3), "0.3333333"},
                      SetNumberCase{"double_large", K::Double, 1.67e308, 1.67e308, "1.67e+308"}),
    CaseName{});

TEST(NumberEdit, StoredTextsAndEmptiness) {
    NumberEdit edit(NumberEdit::Kind::Currency);
    edit.setValueText(QStringLiteral("$1,234.50"));
    EXPECT_DOUBLE_EQ(edit.value(), 1234.5);
    EXPECT_EQ(edit.text(), QStringLiteral("$1,234.50"));
    edit.setValueText(QStringLiteral("(5)"));
    EXPECT_DOUBLE_EQ(edit.value(), -5);
    // The field is given 7 before each text, so an unreadable text has to clear it actively. If
    // the old number were kept, a screen would show a value that the stored data does not contain.
    for (const QString& none : {QString(), QStringLiteral("n/a"), QStringLiteral("  ")}) {
        edit.setValue(7);
        edit.setValueText(none);
        EXPECT_TRUE(edit.isEmpty()) << none.toStdString();
        // An empty field reads as 0, the same as a field that holds 0. Code that has to tell them
        // apart needs isEmpty().
        EXPECT_EQ(edit.value(), 0.0);
        EXPECT_EQ(edit.text(), QString());
    }
    edit.setValue(0);
    EXPECT_FALSE(edit.isEmpty()) << "0 is a value; empty is none";
    EXPECT_EQ(edit.text(), QStringLiteral("$0.00"));
}

TEST(NumberEdit, ChangedComesForNewValuesOnly) {
    Shown<NumberEdit> w(NumberEdit::Kind::Decimal);
    w.control->setValue(5);
    w.control->setValue(5);
    EXPECT_EQ(w.changes, 1);
    // The selection makes the next key replace the 5. Without it the digit would be added to the
    // existing text.
    w.control->selectAll();
    QTest::keyClicks(w.control, QStringLiteral("1"));
    EXPECT_EQ(w.changes, 2);
    // Counted by value and not by text: after 1 the point changes nothing, the 5 makes 1.5 and
    // raises the third change, and the final 0 changes nothing again.
    QTest::keyClicks(w.control, QStringLiteral(".50"));
    EXPECT_EQ(w.changes, 3) << "1, 1., 1.5 and 1.50: two values";
    EXPECT_DOUBLE_EQ(w.control->value(), 1.5);
    w.leave();
    EXPECT_EQ(w.control->text(), QStringLiteral("1.50"));
    EXPECT_EQ(w.changes, 3) << "the shown form is no change";
    // A new kind keeps the number as far as it can hold it. As 1.5 becomes 2, the value really
    // differs, so this counts as a change although nobody typed.
    w.control->setKind(NumberEdit::Kind::Whole16);
    EXPECT_DOUBLE_EQ(w.control->value(), 2) << "1.5 as a whole number, half to even";
    EXPECT_EQ(w.control->text(), QStringLiteral("2"));
    EXPECT_EQ(w.changes, 4);
}

// The zoom box of the report viewer: 2 to 6500; the screen shows the range
// message and puts the focus back.
struct ZoomWindow {
    QDialog window;
    // The three widgets are children of the window, which is declared before them and deletes
    // them. The order in which they are created is also their tab order, so Tab leads from the
    // zoom box to the line edit.
    NumberEdit* zoom = new NumberEdit(NumberEdit::Kind::Whole32, &window);
    QLineEdit* next = new QLineEdit(&window);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &window);
    int okClicks = 0;
    // The limits carried by each outOfRange signal, in the order of arrival. Its size tells how
    // often leaving or Enter was reported.
    QList<std::pair<double, double>> reports;

    ZoomWindow() {
        zoom->setRange(2, 6500);
        zoom->setValue(100);
        zoom->setGeometry(0, 0, 100, 24);
        next->setGeometry(0, 30, 100, 24);
        ok->setGeometry(0, 60, 100, 24);
        // In a dialog Enter presses the default button unless the focused control consumes the
        // key, and the Enter test depends on this.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, ok, [this] { ++okClicks; });
        // Plays the part of a screen: it notes the limits, shows the message and takes the focus
        // back. QString::number() writes these doubles in its short form, so 6500.0 appears as
        // 6500 in the text the tests compare.
        QObject::connect(zoom, &NumberEdit::outOfRange, zoom, [this](double minimum, double maximum) {
            reports.append({minimum, maximum});
            MsgBox(QStringLiteral("Invalid Range.") + QStringLiteral("\r\n") +
                   QStringLiteral("Value must be between ") + QString::number(minimum) + QStringLiteral(" and ") +
                   QString::number(maximum));
            // Works only if the report comes once the focus has finished moving. During the move
            // the focus change still under way could overrule this call.
            zoom->setFocus();
        });
        window.show();
        QApplication::setActiveWindow(&window);
        zoom->setFocus();
        QApplication::processEvents();
        // Comes last, so that neither earlier tests nor the setup of this window leave a message
        // in the list.
        prompts().clear();
    }

    // Selecting everything first lets the typed text replace the old number. Without it 9000 would
    // be added to the 100 already there.
    void type(const QString& text) {
        zoom->selectAll();
        QTest::keyClicks(zoom, text);
    }
};

struct ZoomCase {
    std::string name;
    QString typed;
    bool reported;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class NumberEditRange : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(NumberEditRange, LeavingOutsideTheLimitsReportsThemAndTheFocusCanComeBack) {
    const ZoomCase& c = GetParam();
    ZoomWindow w;
    w.type(c.typed);
    QTest::keyClick(w.zoom, Qt::Key_Tab);
    // The report may still be queued when the key returns. This pass delivers it, together with
    // the handler's message and its request for the focus.
    QApplication::processEvents();
    if (!c.reported) {
        EXPECT_TRUE(w.reports.isEmpty());
        EXPECT_TRUE(prompts().recorded().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w.next);
        return;
    }
    // Stops the test when nothing was reported, since front() must not be called on an empty list.
    ASSERT_EQ(w.reports.size(), 1);
    EXPECT_EQ(w.reports.front(), std::make_pair(2.0, 6500.0));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().front().text, QStringLiteral("Invalid Range.\r\nValue must be between 2 and 6500"));
    EXPECT_EQ(QApplication::focusWidget(), w.zoom) << "the handler gave the focus back";
    // Limits do not correct what was typed. The field keeps 6501 and answers false to inRange(),
    // so the screen has to act on the report.
    EXPECT_EQ(w.zoom->text(), c.typed) << "the value stays for the correction";
    EXPECT_FALSE(w.zoom->inRange());
}

// Both limits belong to the range, so 2 and 6500 pass while 1 and 6501 are reported. The limits do
// not stop digits: 90000 can be typed in full, as Whole32 can hold it, and is judged on leaving.
INSTANTIATE_TEST_SUITE_P(Zoom, NumberEditRange,
                         ::testing::Values(ZoomCase{"below", "1", true}, ZoomCase{"minimum", "2", false},
                                           ZoomCase{"maximum", "6500", false}, ZoomCase{"above", "6501", true},
                                           ZoomCase{"far_above", "90000", true}, ZoomCase{"zero", "0", true},
                                           ZoomCase{"emptied", "", false}),
                         CaseName{});

// A cost typed negative where the limits allow none: the sign is not
// dropped, the limits refuse the amount.
TEST(NumberEdit, ANegativeAmountWhereNoneIsAllowedIsReportedNotTurnedPositive) {
    Shown<NumberEdit> w(NumberEdit::Kind::Currency);
    // Only the lower limit is set here, so only the first number of the report is compared further
    // down.
    w.control->setMinimum(0);
    QList<std::pair<double, double>> reports;
    QObject::connect(w.control, &NumberEdit::outOfRange, w.control, [&](double minimum, double maximum) {
        reports.append({minimum, maximum});
    });
    QTest::keyClicks(w.control, QStringLiteral("-12.5"));
    w.leave();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, 0);
    // The negative value has to survive leaving the field. Turned into 12.5 it would lie within
    // the limits, and a wrong amount would be saved without a message.
    EXPECT_DOUBLE_EQ(w.control->value(), -12.5);
    EXPECT_FALSE(w.control->inRange());
    EXPECT_EQ(w.control->text(), QStringLiteral("($12.50)"));
}

// Outside the limits the box has to consume Enter as well as report. If it passed the key on, the
// dialog would press OK with 9000 still in the box. The counts are read straight after the key, so
// this report may not wait for the event loop.
TEST(NumberEdit, EnterOutsideTheLimitsReportsAndPressesNoDefaultButton) {
    ZoomWindow w;
    w.type(QStringLiteral("9000"));
    QTest::keyClick(w.zoom, Qt::Key_Return);
    EXPECT_EQ(w.reports.size(), 1);
    EXPECT_EQ(w.okClicks, 0);
    w.type(QStringLiteral("250"));
    QTest::keyClick(w.zoom, Qt::Key_Return);
    EXPECT_EQ(w.reports.size(), 1);
    EXPECT_EQ(w.okClicks, 1) << "within the limits Enter goes on to the default button";
}

// Tab leaves the zoom box at 1 and enters a second field that is out of range itself. The first
// handler takes the focus back, which makes the second field lose it. If that loss were reported
// too, its handler would claim the focus in turn and the two could go on without end.
TEST(NumberEdit, TwoFieldsOutOfRangeDoNotSendTheFocusBackAndForth) {
    ZoomWindow w;
    auto* second = new NumberEdit(NumberEdit::Kind::Whole32, &w.window);
    second->setRange(0, 10);
    second->setValue(50); // out of range, set by code
    QObject::connect(second, &NumberEdit::outOfRange, second, [&] {
        MsgBox(QStringLiteral("second"));
        second->setFocus();
    });
    // Puts the second field directly behind the zoom box. It was created last, so Tab would
    // otherwise go to the line edit first and the second field would never have the focus.
    QWidget::setTabOrder(w.zoom, second);
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden widget cannot take the focus.
    second->show();
    w.type(QStringLiteral("1"));
    QTest::keyClick(w.zoom, Qt::Key_Tab);
    // Several passes, because each exchange of the focus could queue another report. A chain of
    // them would appear as a second message or as the focus in the wrong field.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_TRUE(prompts().recorded().front().text.startsWith(QStringLiteral("Invalid Range.")));
    EXPECT_EQ(QApplication::focusWidget(), w.zoom);
}

// ===========================================================================
// UpDown

struct StepCase {
    std::string name;
    std::optional<double> start; // none: the buddy is empty
    int clicks;                  // positive up, negative down
    double value;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UpDownSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(UpDownSteps, StepsTheBuddyWithinItsLimits) {
    const StepCase& c = GetParam();
    ZoomWindow w;
    // Declared after the window object and so destroyed before it. It takes itself off its
    // parent's list of children then, which keeps the dialog from deleting an object on the stack.
    UpDown arrows(&w.window);
    arrows.setBuddy(w.zoom);
    arrows.setIncrement(5);
    arrows.show();
    // A value set by code may lie outside the limits, which the row starting at 9000 needs. An
    // empty optional clears the box instead of putting 0 in it.
    if (c.start)
        w.zoom->setValue(*c.start);
    else
        w.zoom->clear();
    QList<int> steps;
    QObject::connect(&arrows, &UpDown::stepped, [&](int direction) { steps << direction; });
    for (int i = 0; i < std::abs(c.clicks); ++i)
        QTest::mouseClick(c.clicks > 0 ? arrows.upButton() : arrows.downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.zoom->value(), c.value);
    // The signal comes once for each click, even when the limit leaves the value where it is: from
    // 6498 the first click reaches 6500 and the second changes nothing, yet both are counted.
    EXPECT_EQ(steps.size(), std::abs(c.clicks));
}

// The step is added first and the result is then brought within 2 to 6500. So 4 less 5 gives 2, an
// empty box counts as 0 and goes to 5 or, downwards, to 2, and 9000 less 5 is 8995, which comes
// back to 6500.
INSTANTIATE_TEST_SUITE_P(Zoom, UpDownSteps,
                         ::testing::Values(StepCase{"up", 100, 1, 105}, StepCase{"down_twice", 100, -2, 90},
                                           StepCase{"stops_at_the_maximum", 6498, 2, 6500},
                                           StepCase{"stops_at_the_minimum", 4, -1, 2},
                                           StepCase{"empty_counts_as_zero", std::nullopt, 1, 5},
                                           StepCase{"empty_down_to_the_minimum", std::nullopt, -1, 2},
                                           StepCase{"out_of_range_comes_back_in", 9000, -1, 6500}),
                         CaseName{});

TEST(UpDown, StepsNothingWhileDisabledOrTheBuddyIsLockedAndNeverTakesTheFocus) {
    ZoomWindow w;
    UpDown arrows(&w.window);
    arrows.setBuddy(w.zoom);
    arrows.show();
    w.type(QStringLiteral("9000")); // out of range, the focus in the box
    // The focus has to stay in the box during the click. If the button took it, the box would
    // count as left with 9000 in it, and the range message would interrupt the very click that
    // brings the value back to 6500.
    QTest::mouseClick(arrows.upButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.zoom);
    EXPECT_TRUE(w.reports.isEmpty()) << "a click on the arrows is not leaving the box";
    EXPECT_DOUBLE_EQ(w.zoom->value(), 6500);

    arrows.setEnabled(false);
    QTest::mouseClick(arrows.upButton(), Qt::LeftButton);
    QTest::mouseClick(arrows.downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.zoom->value(), 6500);
    arrows.setEnabled(true);
    // A locked box stops the clicks but not stepDown() called by code. No increment is set in this
    // test, so the default step of 1 gives 6499.
    w.zoom->setReadOnly(true);
    QTest::mouseClick(arrows.downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.zoom->value(), 6500);
    arrows.stepDown(); // code still can
    EXPECT_DOUBLE_EQ(w.zoom->value(), 6499);
}

// ===========================================================================
// MonthView

// Where the view shows a date of the shown month or of the months either
// side of it.
QRect cellOf(MonthView& view, const QDate& date) {
    // QCalendarWidget offers no way to ask where a date is drawn, so its inner table is looked up.
    // The month shown, and not the selected one, is the base for the count, as the user may have
    // browsed elsewhere.
    auto* table = view.calendar()->findChild<QTableView*>();
    const QAbstractItemModel* model = table->model();
    const QDate shown(view.calendar()->yearShown(), view.calendar()->monthShown(), 1);
    int monthOffset = -1; // the first days are the month before's
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            bool number = false;
            const int day = model->index(row, column).data().toString().toInt(&number);
            if (!number)
                continue; // the day names
            // Each cell with a 1 opens a new month. For March 2024 with weeks from Sunday the grid
            // starts at 25 February with offset -1, the first 1 raises it to 0 for March, and the
            // next 1 raises it to 1 for April.
            if (day == 1)
                ++monthOffset;
            // The same day number can appear twice in one grid, so month and day both have to
            // match. addMonths() also carries the year over from December to January.
            if (shown.addMonths(monthOffset) == QDate(date.year(), date.month(), 1) && day == date.day())
                return table->visualRect(model->index(row, column));
        }
    }
    // A date that is not in the grid gives a null rectangle, so callers have to ask for one that
    // the shown month displays.
    return {};
}

struct MonthWindow {
    QWidget window;
    MonthView* view = new MonthView(&window);
    // Copied into the cancel argument on each question, so a test can change the answer between
    // two acts.
    bool refuse = false;
    QList<std::pair<QDate, QDate>> asked;
    QList<QDate> seenWhileAsked; // the view's date and the calendar's, inside the handler
    QList<QDate> changes;

    MonthWindow() {
        // Set before the handlers are connected, so the starting date is neither asked about nor
        // listed as a change.
        view->setSelectedDate(QDate(2024, 3, 15));
        // The default depends on the machine's locale. Fixing it gives the same grid everywhere.
        view->calendar()->setFirstDayOfWeek(Qt::Sunday);
        QObject::connect(view, &MonthView::beforeSelectionChange, view,
                         [this](QDate oldDate, QDate newDate, bool& cancel) {
                             asked.append({oldDate, newDate});
                             seenWhileAsked << view->selectedDate() << view->calendar()->selectedDate();
                             cancel = refuse;
                         });
        QObject::connect(view, &MonthView::selectionChanged, view, [this](QDate date) { changes << date; });
        view->resize(320, 240);
        window.resize(320, 240);
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
        QApplication::processEvents();
    }
    // Clicks have to go to the viewport, because cellOf() gives its rectangle in the coordinates
    // of the viewport and not of the table.
    QWidget* grid() const { return view->calendar()->findChild<QTableView*>()->viewport(); }
};

struct MonthCase {
    std::string name;
    // Carries out one way of changing the date on a fresh window that starts at 15 March 2024.
    std::function<void(MonthWindow&)> act;
    QDate wanted;
};
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }

class MonthViewChange : public ::testing::TestWithParam<std::tuple<MonthCase, bool>> {};

// The calendar changes its own selection on a click or a key, so the view has to hide that from
// the handler until the answer is known, and undo it on a refusal. A refused click on 2 April must
// also bring March back, since the click itself turned the page.
TEST_P(MonthViewChange, EveryWayOfChangingTheDateCanBeRefused) {
    const auto& [c, refuse] = GetParam();
    MonthWindow w;
    w.refuse = refuse;
    c.act(w);
    QApplication::processEvents();
    const QDate old(2024, 3, 15);
    // One act asks one question, even when it changes both the date and the month shown. Putting
    // the calendar back after a refusal must not ask again either.
    ASSERT_EQ(w.asked.size(), 1);
    EXPECT_EQ(w.asked.front(), std::make_pair(old, c.wanted));
    EXPECT_EQ(w.seenWhileAsked, (QList<QDate>{old, old})) << "the handler sees the view as it was";
    if (refuse) {
        EXPECT_EQ(w.view->selectedDate(), old);
        EXPECT_EQ(w.view->calendar()->selectedDate(), old);
        EXPECT_EQ(w.view->calendar()->monthShown(), 3) << "the view stays on its month";
        EXPECT_TRUE(w.changes.isEmpty());
    } else {
        EXPECT_EQ(w.view->selectedDate(), c.wanted);
        EXPECT_EQ(w.view->calendar()->selectedDate(), c.wanted);
        EXPECT_EQ(w.view->calendar()->monthShown(), c.wanted.month());
        EXPECT_EQ(w.changes, QList<QDate>{c.wanted});
    }
}

// Seven ways, each with both answers, make fourteen tests. They take in the paths that go round
// the view's own setter: clicks, keys on the inner table, and code that sets the calendar
// directly.
INSTANTIATE_TEST_SUITE_P(
    Ways, MonthViewChange,
    ::testing::
        Combine(
            ::testing::Values(
                MonthCase{"program", [](MonthWindow& w) { w.view->setSelectedDate(QDate(2024, 3, 20)); },
                          QDate(2024, 3, 20)},
                MonthCase{"today", [](MonthWindow& w) { w.view->setToday(); }, QDate::currentDate()},
                MonthCase{"click",
                          [](MonthWindow& w) {
                              QTest::mouseClick(w.grid(), Qt::LeftButton, {},
                                                cellOf(*w.view, QDate(2024, 3, 20)).center());
                          },
                          QDate(2024, 3, 20)},
                MonthCase{
                    "click_on_next_month",
                    [](MonthWindow& w) {
                        QTest::mouseClick(w.grid(), Qt::LeftButton, {}, cellOf(*w.view, QDate(2024, 4, 2)).center());
                    },
                    QDate(2024, 4, 2)},
                MonthCase{"right_key",
                          [](MonthWindow&
                                 w) { QTest::keyClick(w.view->calendar()->findChild<QTableView*>(), Qt::Key_Right); },
                          QDate(2024, 3, 16)},
                MonthCase{
                    "page_down_key",
                    [](MonthWindow&
                           w) { QTest::keyClick(w.view->calendar()->findChild<QTableView*>(), Qt::Key_PageDown); },
                    QDate(2024, 4, 15)},
                MonthCase{"calendar_set_directly",
                          [](MonthWindow& w) { w.view->calendar()->setSelectedDate(QDate(2024, 3, 1)); },
                          QDate(2024, 3, 1)}),
            ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<MonthCase, bool>>& p) {
        // The parameter is a pair of row and answer, so the name is put together here, as in
        // click_refused. GoogleTest needs unique names made of letters, digits and underscores.
        return std::get<0>(p.param).name + (std::get<1>(p.param) ? "_refused" : "_accepted");
    });

// Here the month was turned before the click, so a refusal has to undo the date and leave the page
// alone. The view therefore shows April while 15 March stays selected, and undoing must not simply
// jump to the month of the old date.
TEST(MonthView, ARefusedClickKeepsTheMonthTheUserBrowsedTo) {
    MonthWindow w;
    w.view->calendar()->showNextMonth();
    EXPECT_TRUE(w.asked.isEmpty()) << "browsing changes no date";
    w.refuse = true;
    QTest::mouseClick(w.grid(), Qt::LeftButton, {}, cellOf(*w.view, QDate(2024, 4, 10)).center());
    EXPECT_EQ(w.asked.size(), 1);
    EXPECT_EQ(w.view->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(w.view->calendar()->monthShown(), 4);
}

TEST(MonthView, AHandlerMayChooseADateOfItsOwn) {
    MonthWindow w;
    // Removes the window's own recorder of questions, which leaves the handler below alone to
    // decide. The recorder of selectionChanged stays connected and supplies the list of changes
    // checked later.
    QObject::disconnect(w.view, &MonthView::beforeSelectionChange, nullptr, nullptr);
    // Weekends are moved to the Friday before, as a screen might.
    QObject::connect(w.view, &MonthView::beforeSelectionChange, w.view, [&](QDate, QDate newDate, bool& cancel) {
        // dayOfWeek() counts from 1 for Monday to 7 for Sunday. Sunday the 17th moves by 5 - 7 =
        // -2 to Friday the 15th, and Saturday the 23rd by 5 - 6 = -1 to Friday the 22nd.
        if (newDate.dayOfWeek() >= 6) {
            cancel = true;
            // Calls the setter again while the first change is still being asked about. The inner
            // call asks this handler once more, now with a Friday, and goes through. The outer
            // refusal must then not put the old date back over the new one.
            w.view->setSelectedDate(newDate.addDays(5 - newDate.dayOfWeek()));
        }
    });
    // The Friday before this Sunday is the 15th, which is selected already, so the inner call
    // changes nothing and adds no entry to the list of changes.
    EXPECT_FALSE(w.view->setSelectedDate(QDate(2024, 3, 17))); // a Sunday
    EXPECT_EQ(w.view->selectedDate(), QDate(2024, 3, 15));
    // The result tells whether the requested date was taken. It is false here although the
    // selection did move, to the Friday chosen by the handler.
    EXPECT_FALSE(w.view->setSelectedDate(QDate(2024, 3, 23))); // a Saturday
    EXPECT_EQ(w.view->selectedDate(), QDate(2024, 3, 22));
    EXPECT_EQ(w.changes, QList<QDate>{QDate(2024, 3, 22)});
    // An invalid date has 0 as its day of the week, so the handler does not refuse it. The refusal
    // has to come from the view itself.
    EXPECT_FALSE(w.view->setSelectedDate(QDate()));
    EXPECT_EQ(w.view->selectedDate(), QDate(2024, 3, 22));
}

// ===========================================================================
// FieldEdit

struct TypingCase {
    std::string name;
    FieldEdit::TypingRule rule;
    QString typed;
    QString result;
    // Read only for the Custom rule: the characters that may be typed.
    QString custom = {};
    // True turns letters into capitals before they are compared. With XY allowed, xyzXY then gives
    // XYXY; without it the small letters are refused and XY is left.
    bool customUpper = false;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class FieldEditTyping : public ::testing::TestWithParam<TypingCase> {};

// The custom rule needs its characters along with it, so it is set through setAllowedCharacters()
// and not through setTypingRule().
void applyRule(FieldEdit& edit, const TypingCase& c) {
    if (c.rule == FieldEdit::TypingRule::Custom)
        edit.setAllowedCharacters(c.custom, c.customUpper);
    else
        edit.setTypingRule(c.rule);
}

// Keys arrive one by one and a paste arrives as a whole, so the two could be filtered in different
// places, yet the same text has to give the same result. Each half gets a field of its own, and
// the first window is gone before the second opens and takes the focus.
TEST_P(FieldEditTyping, TypedAndPastedTextFollowsTheRule) {
    const TypingCase& c = GetParam();
    {
        Shown<FieldEdit> w;
        applyRule(*w.control, c);
        QTest::keyClicks(w.control, c.typed);
        EXPECT_EQ(w.control->text(), c.result) << "typed";
    }
    {
        Shown<FieldEdit> w;
        applyRule(*w.control, c);
        QGuiApplication::clipboard()->setText(c.typed);
        QTest::keyClick(w.control, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w.control->text(), c.result) << "pasted";
    }
}

using R = FieldEdit::TypingRule;
// The code rules raise letters to capitals and drop blanks and signs, and the search form lets the
// star through as well. Description keeps the case and most punctuation but drops both quotes, the
// colon and the semicolon, so O'Brien: "x"; ok! becomes OBrien x ok!.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldEditTyping,
    ::testing::Values(TypingCase{"code_upper_cases", R::Code, "ab12c", "AB12C"},
                      TypingCase{"code_drops_the_rest", R::Code, "A-B *c;1", "ABC1"},
                      TypingCase{"search_code_takes_the_star", R::SearchCode, "ab*1 -", "AB*1"},
                      TypingCase{"search_description", R::SearchDescription, "Main lobby *2;-", "Main lobby *2"},
                      TypingCase{"description_drops_quotes_colon_semicolon", R::Description, "O'Brien: \"x\"; ok!",
                                 "OBrien x ok!"},
                      TypingCase{"description_punctuation", R::Description, "`~!@#$%^&*()-_=+[]{}<>?,./\\|",
                                 "`~!@#$%^&*()-_=+[]{}<>?,./\\|"},
                      TypingCase{"description_keeps_case", R::Description, "Boiler Room 2", "Boiler Room 2"},
                      TypingCase{"any", R::Any, "a'b;c\"", "a'b;c\""},
                      TypingCase{"custom_digits", R::Custom, "12ab3", "123", "0123456789"},
                      TypingCase{"custom_upper", R::Custom, "xyzXY", "XYXY", "XY", true},
                      TypingCase{"custom_exact_case", R::Custom, "xyzXY", "XY", "XY", false}),
    CaseName{});

TEST(FieldEdit, PastedTextIsFilteredBeforeTheLengthLimitAndReplacesTheSelection) {
    Shown<FieldEdit> w;
    w.control->setTypingRule(FieldEdit::TypingRule::Code);
    w.control->setMaxLength(10);
    // Filtering leaves ABCDEFGHIJKL, which the limit cuts to ten letters. Cut first, the text
    // would be ab-cd-ef-g and only ABCDEFG would arrive.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab-cd-ef-gh-ij-kl"));
    w.control->paste();
    EXPECT_EQ(w.control->text(), QStringLiteral("ABCDEFGHIJ"));

    w.control->setText(QStringLiteral("AB99CD"));
    // Selects the 99 in the middle. Of the clipboard text only x and 1 pass the rule, so X1 takes
    // its place and the text around it stays.
    w.control->setSelection(2, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u00e9-1\n"));
    // The second keyboard shortcut for pasting has to go through the same filter as Ctrl+V and
    // paste().
    QTest::keyClick(w.control, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w.control->text(), QStringLiteral("ABX1CD"));

    // Nothing of the clipboard is allowed: the selection is not deleted.
    w.control->setSelection(0, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("-;-"));
    w.control->paste();
    EXPECT_EQ(w.control->text(), QStringLiteral("ABX1CD"));
}

TEST(FieldEdit, TypingStopsAtTheLengthLimitAndCodeKeepsStoredTexts) {
    Shown<FieldEdit> w;
    w.control->setTypingRule(FieldEdit::TypingRule::Description);
    w.control->setMaxLength(5);
    QTest::keyClicks(w.control, QStringLiteral("abcdefg"));
    EXPECT_EQ(w.control->text(), QStringLiteral("abcde"));

    // A stored description with characters the rule refuses is shown whole.
    w.control->setMaxLength(50);
    // The rule applies to what the user enters and not to what code sets. The limit was raised
    // first because a line edit cuts a set text to its maximum length, and with 5 only O'Bri would
    // be left.
    w.control->setText(QStringLiteral("O'Brien's \"lab\""));
    EXPECT_EQ(w.control->text(), QStringLiteral("O'Brien's \"lab\""));
    const int before = w.changes;
    QTest::keyClicks(w.control, QStringLiteral(";"));
    EXPECT_EQ(w.control->text(), QStringLiteral("O'Brien's \"lab\""));
    EXPECT_EQ(w.changes, before) << "a refused key changes nothing";
    // An allowed key has to be added without filtering the whole text again, or the first edit
    // would strip the quotes from a stored description.
    QTest::keyClicks(w.control, QStringLiteral("!"));
    EXPECT_EQ(w.control->text(), QStringLiteral("O'Brien's \"lab\"!"));
    EXPECT_EQ(w.changes, before + 1);
}

// The states a state table gives a field.
struct FieldStateCase {
    std::string name;
    // Brings the field into the state under test. It runs after the text is set, so the text is
    // the same ABC in each row.
    std::function<void(FieldEdit&)> set;
    bool enabled;
    bool readOnly;
    bool typingChanges;
    // Whether the background is that of a button, the sign for read-only, or the normal one of an
    // edit field.
    bool buttonFace;
};
void PrintTo(const FieldStateCase& c, std::ostream* os) { *os << c.name; }

class FieldEditStates : public ::testing::TestWithParam<FieldStateCase> {};

TEST_P(FieldEditStates, ReadOnlyLockedAndDisabled) {
    const FieldStateCase& c = GetParam();
    Shown<FieldEdit> w;
    w.control->setText(QStringLiteral("ABC"));
    c.set(*w.control);
    EXPECT_EQ(w.control->isEnabled(), c.enabled);
    EXPECT_EQ(w.control->isReadOnly(), c.readOnly);
    // The lock can be read through isReadOnly(), locked() and the named property. The three have
    // to agree whichever way it was set, so that code using one is not misled by another.
    EXPECT_EQ(w.control->locked(), c.readOnly);
    EXPECT_EQ(w.control->property("locked").toBool(), c.readOnly);
    EXPECT_EQ(base(*w.control), c.buttonFace ? buttonFace() : windowBase());
    w.control->setFocus();
    EXPECT_EQ(w.control->hasFocus(), c.enabled) << "a read-only field still takes the focus";
    // Puts the cursor behind the text with nothing selected. Otherwise the D could replace a
    // selection or land in front of ABC.
    w.control->end(false);
    QTest::keyClicks(w.control, QStringLiteral("D"));
    QGuiApplication::clipboard()->setText(QStringLiteral("E"));
    // Pasting is tried beside typing because it reaches the field by another path, which has to be
    // closed by the same state.
    QTest::keyClick(w.control, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.control->text(), c.typingChanges ? QStringLiteral("ABCDE") : QStringLiteral("ABC"));
}

// Disabled is not the same as read-only: such a field keeps the window background and reports no
// lock, yet takes neither keys nor paste. In unlocked_again the lock is set by one setter and
// lifted by the other, which shows that both write the same state.
INSTANTIATE_TEST_SUITE_P(
    States, FieldEditStates,
    ::testing::Values(FieldStateCase{"editable", [](FieldEdit&) {}, true, false, true, false},
                      FieldStateCase{"read_only", [](FieldEdit& e) { e.setReadOnly(true); }, true, true, false, true},
                      FieldStateCase{"locked", [](FieldEdit& e) { e.setLocked(true); }, true, true, false, true},
                      FieldStateCase{"locked_by_property", [](FieldEdit& e) { e.setProperty("locked", true); }, true,
                                     true, false, true},
                      FieldStateCase{"unlocked_again",
                                     [](FieldEdit& e) {
                                         e.setLocked(true);
                                         e.setReadOnly(false);
                                     },
                                     true, false, true, false},
                      FieldStateCase{"disabled", [](FieldEdit& e) { e.setEnabled(false); }, false, false, false, false},
                      FieldStateCase{"disabled_with_a_rule",
                                     [](FieldEdit& e) {
                                         e.setTypingRule(FieldEdit::TypingRule::Code);
                                         e.setEnabled(false);
                                     },
                                     false, false, false, false}),
    CaseName{});

// Every edit control shows read-only the same way.
TEST(EditControls, ReadOnlyShowsTheButtonFaceAndEditableTheWindowBackground) {
    QWidget window;
    auto* field = new FieldEdit(&window);
    auto* number = new NumberEdit(&window);
    auto* date = new DateEdit(&window);
    auto* picker = new DatePicker(&window);
    auto* time = new TimePicker(&window);
    // Pairs the way to lock a control with the widget whose colour is visible. They differ for
    // DateEdit, which is locked as a whole but shows its background in the inner line edit.
    const std::vector<std::pair<std::function<void(bool)>, QWidget*>> controls{
        {[&](bool on) { field->setReadOnly(on); }, field},
        {[&](bool on) { number->setReadOnly(on); }, number},
        {[&](bool on) { date->setProperty("locked", on); }, date->editor()},
        {[&](bool on) { picker->setReadOnly(on); }, picker},
        {[&](bool on) { time->setReadOnly(on); }, time},
    };
    // Each control is locked and then released, so the colour has to come back too and not merely
    // be set once.
    for (const auto& [setReadOnly, shown] : controls) {
        setReadOnly(true);
        EXPECT_EQ(base(*shown), buttonFace()) << shown->metaObject()->className();
        setReadOnly(false);
        EXPECT_EQ(base(*shown), windowBase()) << shown->metaObject()->className();
    }
}

// Only the display is hidden; text() still gives the real characters. A stock line edit takes its
// password character from the style, so the asterisks have to be the control's own doing.
TEST(FieldEdit, PasswordShowsAsterisks) {
    FieldEdit edit;
    edit.setMaxLength(10);
    edit.setPassword(true);
    edit.setText(QStringLiteral("secret"));
    EXPECT_TRUE(edit.isPassword());
    EXPECT_EQ(edit.displayText(), QStringLiteral("******"));
    EXPECT_EQ(edit.text(), QStringLiteral("secret"));
    edit.setPassword(false);
    EXPECT_EQ(edit.displayText(), QStringLiteral("secret"));
}

TEST(FieldEdit, PhoneMaskIsBlankUntilTyped) {
    Shown<FieldEdit> w;
    w.control->setEditMask(QStringLiteral("###-###-####"));
    EXPECT_TRUE(w.control->isBlank());
    EXPECT_EQ(w.control->fieldText(), QString()) << "the bare literals are no phone number";
    EXPECT_EQ(w.control->displayText(), QStringLiteral("___-___-____"));
    w.control->setCursorPosition(0);
    // The a fits no place of the mask and is refused, and the digits after it carry on: 555 and
    // 1234567 give 555-123-4567 with the dashes supplied by the mask.
    QTest::keyClicks(w.control, QStringLiteral("555a1234567"));
    EXPECT_FALSE(w.control->isBlank());
    EXPECT_EQ(w.control->fieldText(), QStringLiteral("555-123-4567"));
    // The # of the edit mask becomes Qt's 9, and the underscore is added as the blank character.
    // The brackets and the space pass through as literals.
    w.control->setEditMask(QStringLiteral("(###) ###"));
    EXPECT_EQ(w.control->inputMask(), QStringLiteral("(999) 999;_"));
    w.control->setEditMask(QString());
    EXPECT_TRUE(w.control->inputMask().isEmpty());
}

// A click at the end of a blank masked field, where a clerk clicks, types
// from the first place; in a typed one the cursor stays where clicked.
TEST(FieldEdit, AClickIntoABlankMaskedFieldStartsAtItsFirstPlace) {
    Shown<FieldEdit> w;
    w.control->setEditMask(QStringLiteral("###-###-####"));
    // A point near the right edge, behind the twelve places of the mask, used for both clicks. The
    // first finds the field blank and has to start at place 0, the second finds it full and has to
    // stay at the end.
    const QPoint end(w.control->width() - 4, w.control->height() / 2);
    QTest::mouseClick(w.control, Qt::LeftButton, {}, end);
    QTest::keyClicks(w.control, QStringLiteral("5185550199"));
    EXPECT_EQ(w.control->fieldText(), QStringLiteral("518-555-0199"));
    QTest::mouseClick(w.control, Qt::LeftButton, {}, end);
    EXPECT_EQ(w.control->cursorPosition(), w.control->text().size());
}

TEST(FieldEdit, SelectAllOnFocus) {
    Shown<FieldEdit> w;
    w.control->setText(QStringLiteral("MAINT"));
    // The field got the focus when the window opened. It has to lose it first, since the selection
    // is made when the focus arrives.
    w.next->setFocus();
    w.control->setSelectAllOnFocus(true);
    QTest::keyClick(w.next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.control);
    EXPECT_EQ(w.control->selectedText(), QStringLiteral("MAINT"));

    w.next->setFocus();
    // A mouse press normally puts the cursor at the click and ends a selection, so selecting on
    // arrival alone would be undone at once. The pass through the event loop allows for a
    // selection that is made after the click.
    QTest::mouseClick(w.control, Qt::LeftButton, {}, QPoint(5, 12));
    QApplication::processEvents();
    EXPECT_EQ(w.control->selectedText(), QStringLiteral("MAINT")) << "a click selects all too";

    w.next->setFocus();
    // With the option off the same click has to behave as in a plain line edit, so nothing of the
    // earlier selection may return.
    w.control->setSelectAllOnFocus(false);
    QTest::mouseClick(w.control, Qt::LeftButton, {}, QPoint(5, 12));
    QApplication::processEvents();
    EXPECT_EQ(w.control->selectedText(), QString());
}

} // namespace

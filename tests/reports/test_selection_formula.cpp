// The record selection formula: what the callers write, read into the
// condition the database receives as typed values; what does not read,
// refused with the position where reading stopped; names checked against the
// report's tables; and texts that try to be SQL staying texts.

#include "TestSupport.h"
#include "reports/engine/SelectionFormula.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace tandrel::report;
using tandrel::test::CaseName;

namespace {

// A condition as one line: texts in apostrophes exactly as read (nothing
// doubled), whole numbers bare, decimals with a "d", so that the type of
// every value shows too.
QString describe(const Condition& c) {
    switch (c.kind) {
    case Condition::Kind::Compare: {
        QString value;
        if (c.value.typeId() == QMetaType::QString)
            value = QLatin1Char('\'') + c.value.toString() + QLatin1Char('\'');
        else if (c.value.typeId() == QMetaType::LongLong)
            value = QString::number(c.value.toLongLong());
        else if (c.value.typeId() == QMetaType::Double)
            value = QString::number(c.value.toDouble(), 'g', 17) + QLatin1Char('d');
        else
            value = QStringLiteral("?%1").arg(QString::fromLatin1(c.value.typeName()));
        return QStringLiteral("{%1.%2} %3 %4").arg(c.table, c.column, OperatorText(c.op), value);
    }
    case Condition::Kind::And:
    case Condition::Kind::Or:
    case Condition::Kind::Not: {
        QStringList children;
        for (const Condition& child : c.children)
            children << describe(child);
        const char* word = c.kind == Condition::Kind::And ? "and" : c.kind == Condition::Kind::Or ? "or" : "not";
        return QStringLiteral("%1(%2)").arg(QLatin1String(word), children.join(QStringLiteral(", ")));
    }
    }
    return {};
}

QString parsed(const QString& formula, const FormulaNames* names = nullptr) {
    const std::optional<Condition> c = ParseSelectionFormula(formula, names);
    return c ? describe(*c) : QStringLiteral("(no condition)");
}

QString refusal(const QString& formula, const FormulaNames* names = nullptr) {
    try {
        return QStringLiteral("read as ") + parsed(formula, names);
    } catch (const ReportError& e) {
        return e.text();
    }
}

// ---------------------------------------------------------------------------
// What reads, and into what.

struct ReadCase {
    std::string name;
    QString formula;
    QString condition;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FormulaReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FormulaReads, IntoTheCondition) {
    EXPECT_EQ(refusal(GetParam().formula), QStringLiteral("read as ") + GetParam().condition)
        << GetParam().formula.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaReads,
    ::testing::Values(
        // The shapes the callers build.
        ReadCase{"PrintServerWorkOrder", "{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'",
                 "and({vWorkRequest.workreqno} = '5101', {vWorkRequest.majorlocid} = 'MAIN')"},
        ReadCase{"NoBlanks", "{partorder.majorlocid}='MAIN'", "{partorder.majorlocid} = 'MAIN'"},
        ReadCase{"HistoryById", "{vWorkHistory.workhistoryid} = 123", "{vWorkHistory.workhistoryid} = 123"},
        ReadCase{"EquipmentHistoryWithoutPM",
                 "{vHistory1.EIN} = 'INF-0042' and {vEquipment.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> 'PM'",
                 "and({vHistory1.EIN} = 'INF-0042', {vEquipment.majorloc} = 'MAIN', {vHistory1.WorkTypeID} <> 'PM')"},
        ReadCase{"BaseTableOfPMForm", "{workrequest.workreqno} = 'P2031'", "{workrequest.workreqno} = 'P2031'"},
        // Texts.
        ReadCase{"DoubledApostrophe", "{vWorkRequest.requestorname} = 'O''Brien'",
                 "{vWorkRequest.requestorname} = 'O'Brien'"},
        ReadCase{"QuotationMarks", "{t.a} = \"say \"\"hi\"\" to O'Brien\"", "{t.a} = 'say \"hi\" to O'Brien'"},
        ReadCase{"EmptyText", "{t.a} = ''", "{t.a} = ''"},
        ReadCase{"FormulaWordsInsideAText", "{t.a} = 'x and {t.b} = 1 or not (y)'",
                 "{t.a} = 'x and {t.b} = 1 or not (y)'"},
        ReadCase{"BlanksKeptInsideAText", "{t.a} = '  two  blanks  '", "{t.a} = '  two  blanks  '"},
        // Numbers.
        ReadCase{"Decimals", "{t.a} = 12.50 and {t.b} = 0.1", "and({t.a} = 12.5d, {t.b} = 0.10000000000000001d)"},
        ReadCase{"LeadingMinus", "{t.a} = -7 and {t.b} > -0.25", "and({t.a} = -7, {t.b} > -0.25d)"},
        ReadCase{"WholeNumberTooLargeIsADecimal", "{t.a} = 99999999999999999999", "{t.a} = 1e+20d"},
        // Operators, words and their order.
        ReadCase{"EveryOperator", "{t.a} < 1 and {t.b} > 2 and {t.c} <= 3 and {t.d} >= 4 and {t.e} <> 5 and {t.f} = 6",
                 "and({t.a} < 1, {t.b} > 2, {t.c} <= 3, {t.d} >= 4, {t.e} <> 5, {t.f} = 6)"},
        ReadCase{"ValueFirstIsMirrored", "'MAIN' = {t.site} and 5 < {t.n} and 7 >= {t.m}",
                 "and({t.site} = 'MAIN', {t.n} > 5, {t.m} <= 7)"},
        ReadCase{"AndBindsBeforeOr", "{t.a} = 1 or {t.b} = 2 and {t.c} = 3",
                 "or({t.a} = 1, and({t.b} = 2, {t.c} = 3))"},
        ReadCase{"ParenthesesFirst", "({t.a} = 1 or {t.b} = 2) and {t.c} = 3",
                 "and(or({t.a} = 1, {t.b} = 2), {t.c} = 3)"},
        ReadCase{"NotBindsClosest", "not {t.a} = 1 and {t.b} = 2", "and(not({t.a} = 1), {t.b} = 2)"},
        ReadCase{"NotOfAGroupInAnyLetterCase", "NOT ({t.a} = 1 Or {t.b} = 2) AnD nOt not {t.c} = 3",
                 "and(not(or({t.a} = 1, {t.b} = 2)), not(not({t.c} = 3)))"},
        // Layout and names.
        ReadCase{"LineBreaksAndTabs", "{t.a}\n=\t'x'\r\nand\n{t.b}=1", "and({t.a} = 'x', {t.b} = 1)"},
        ReadCase{"BlanksInsideTheBraces", "{ vWorkRequest.workreqno } = '1'", "{vWorkRequest.workreqno} = '1'"},
        ReadCase{"LetterCaseOfNamesKept", "{VWORKREQUEST.WorkReqNo} = '1'", "{VWORKREQUEST.WorkReqNo} = '1'"},
        // Texts that try to be SQL, written as a careful caller writes them
        // (apostrophes doubled): they stay one value each.
        ReadCase{"OrOneEqualsOneStaysAText", "{vWorkRequest.workreqno} = ''' or 1=1 --'",
                 "{vWorkRequest.workreqno} = '' or 1=1 --'"},
        ReadCase{"DropTableStaysAText", "{vWorkRequest.workreqno} = 'x''; drop table workrequest; --'",
                 "{vWorkRequest.workreqno} = 'x'; drop table workrequest; --'"},
        ReadCase{"CommentAndBackslashStayText", "{t.a} = '\\'' or 1=1 /* */'", "{t.a} = '\\' or 1=1 /* */'"}),
    CaseName());

TEST(FormulaReadsNothing, AnEmptyOrBlankFormulaIsNoCondition) {
    EXPECT_FALSE(ParseSelectionFormula(QString()).has_value());
    EXPECT_FALSE(ParseSelectionFormula(QStringLiteral("  \t\r\n ")).has_value());
}

// ---------------------------------------------------------------------------
// What does not read: the message names the position where reading stopped.

struct RefusedCase {
    std::string name;
    QString formula;
    QString message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FormulaRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FormulaRefused, NamingThePosition) {
    EXPECT_EQ(refusal(GetParam().formula), QStringLiteral("Selection formula, position ") + GetParam().message)
        << GetParam().formula.toStdString();
}

QString deeplyNested(int depth) {
    return QString(depth, QLatin1Char('(')) + "{t.a} = 1" + QString(depth, QLatin1Char(')'));
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaRefused,
    ::testing::Values(
        RefusedCase{"ValueMissingAtTheEnd", "{t.workreqno} = ", "17: a value was expected."},
        RefusedCase{"ValueMissingBeforeAnd", "{t.workreqno} = and {t.b} = 1", "17: a value was expected."},
        RefusedCase{"FieldComparedWithAField", "{t.a} = {t.b}", "9: a value was expected."},
        RefusedCase{"DoubledEquals", "{t.a} == 1", "8: a value was expected."},
        RefusedCase{"OperatorMissing", "{t.a} 'x'", "7: a comparison (=, <>, <, >, <=, >=) was expected."},
        RefusedCase{"ValueAlone", "'MAIN'", "7: a comparison (=, <>, <, >, <=, >=) was expected."},
        RefusedCase{"ValueComparedWithAValue", "{t.a} = 1 or 1 = 1",
                    "18: a field such as {table.column} was expected."},
        RefusedCase{"AndAtTheEnd", "{t.a} = 1 and", "14: a field such as {table.column} was expected."},
        RefusedCase{"EmptyParentheses", "()", "2: a field such as {table.column} was expected."},
        RefusedCase{"NotAlone", "not", "4: a field such as {table.column} was expected."},
        RefusedCase{"TextNotClosed", "{t.a} = 'O''Brien", "9: the text is not closed."},
        RefusedCase{"FieldNotClosed", "{t.a = 'x'", "1: the field is not closed: '}' is missing."},
        RefusedCase{"FieldWithoutTable", "{workreqno} = '1'", "1: a field is written {table.column}."},
        RefusedCase{"FieldOfThreeParts", "{a.b.c} = 1", "1: a field is written {table.column}."},
        RefusedCase{"ParameterField", "{?Site} = 'MAIN'", "1: a field is written {table.column}."},
        RefusedCase{"ParenthesisNotClosed", "({t.a} = 1", "11: ')' was expected."},
        RefusedCase{"ParenthesisClosesNothing", "{t.a} = 1)", "10: this parenthesis closes nothing."},
        RefusedCase{"ConditionsWithoutAnd", "{t.a} = 1 {t.b} = 2",
                    "11: \"and\", \"or\" or the end of the formula was expected."},
        RefusedCase{"UnknownWord", "{t.a} like 'x%'", "7: the word 'like' is not part of a formula."},
        RefusedCase{"BangEquals", "{t.a} != 1", "7: the character '!' is not part of a formula."},
        RefusedCase{"LettersAfterDigits", "{t.a} = 12abc", "9: 12abc is not a number."},
        RefusedCase{"TwoDecimalPoints", "{t.a} = 1.2.3", "9: 1.2.3 is not a number."},
        RefusedCase{"MinusAlone", "{t.a} = - 1", "9: the character '-' is not part of a formula."},
        RefusedCase{"NestedTooDeeply", deeplyNested(65), "65: the formula is nested too deeply."},
        // Texts that try to be SQL, inserted as they stand: the formula ends
        // where the text does, and what follows does not read.
        RefusedCase{"DropTableAfterAText", "{vWorkRequest.workreqno} = 'x'; drop table workrequest; --'",
                    "31: the character ';' is not part of a formula."},
        RefusedCase{"OrOneEqualsOneAfterAnEmptyText", "{vWorkRequest.workreqno} = '' or 1=1 --'",
                    "36: a field such as {table.column} was expected."},
        RefusedCase{"FieldNameWithSql", "{vWorkRequest.workreqno; drop table x} = '1'",
                    "1: a field is written {table.column}."}),
    CaseName());

TEST(FormulaNesting, SixtyFourLevelsStillRead) {
    EXPECT_EQ(parsed(deeplyNested(64)), QStringLiteral("{t.a} = 1"));
    EXPECT_EQ(parsed(QStringLiteral("not ").repeated(64) + "{t.a} = 1").count(QStringLiteral("not(")), 64);
}

// ---------------------------------------------------------------------------
// Names: the report's tables and their sources' columns, letter case ignored.

FormulaNames reportNames() {
    FormulaNames names;
    names.add(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("majorlocid"),
                                               QStringLiteral("requestorname")});
    names.add(QStringLiteral("vWorkHistory"), {QStringLiteral("workhistoryid")});
    return names;
}

struct NameCase {
    std::string name;
    QString formula;
    QString outcome;  // the condition read, or the refusal
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FormulaNamesChecked : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormulaNamesChecked, WhileReading) {
    const FormulaNames names = reportNames();
    EXPECT_EQ(refusal(GetParam().formula, &names), GetParam().outcome);
}

// The same names checked in a condition read without them: the same
// refusal, without a position.
TEST_P(FormulaNamesChecked, AfterReading) {
    const std::optional<Condition> c = ParseSelectionFormula(GetParam().formula);
    ASSERT_TRUE(c.has_value());
    QString outcome;
    try {
        ValidateCondition(*c, reportNames());
        outcome = QStringLiteral("read as ") + describe(*c);
    } catch (const ReportError& e) {
        outcome = e.text();
    }
    QString expected = GetParam().outcome;
    expected.replace(QRegularExpression(QStringLiteral("^Selection formula, position \\d+:")),
                     QStringLiteral("Selection formula:"));
    EXPECT_EQ(outcome, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaNamesChecked,
    ::testing::Values(
        NameCase{"KnownInAnyLetterCase", "{VWORKREQUEST.WorkReqNo} = '1' and {vworkhistory.WORKHISTORYID} = 2",
                 "read as and({VWORKREQUEST.WorkReqNo} = '1', {vworkhistory.WORKHISTORYID} = 2)"},
        NameCase{"TableNotOfTheReport", "{vWorkRequest.workreqno} = '1' or {workrequest.workreqno} = '1'",
                 "Selection formula, position 35: the report has no table workrequest."},
        NameCase{"ColumnNotOfTheSource", "{vWorkRequest.workreqno} = '1' and {vWorkRequest.passwordhash} = 'x'",
                 "Selection formula, position 36: the table vWorkRequest has no column passwordhash."},
        NameCase{"ColumnOfAnotherTable", "not {vWorkHistory.requestorname} = 'x'",
                 "Selection formula, position 5: the table vWorkHistory has no column requestorname."}),
    CaseName());

} // namespace

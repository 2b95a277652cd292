#pragma once

// The record selection formula of a report, read into a condition tree
// (Condition, ReportData.h). The formula is the report's own small language:
//
//   {table.column} = 'text'      fields in braces, compared by = <> < > <= >=
//   'it''s'  "say ""hi"""        texts in apostrophes (or quotation marks),
//                                the quote doubled inside
//   123  -4  12.50               numbers: whole numbers and decimals
//   and  or  not  ( )            in any letter case; not binds closest, then
//                                and, then or
//
// Nothing else is read: a formula that holds anything more is refused with
// the position where reading stopped, so a value can never turn into part of
// a statement. The values reach the database as typed values (see
// OdbcDataProvider), never as text of a statement.

#include "ReportData.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tandrel::report {

// The names a formula may use: the report's tables, each with the columns
// its source offers. Names match without regard to letter case.
class FormulaNames {
public:
    void add(const QString& table, const QStringList& columns);
    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;

private:
    QHash<QString, QSet<QString>> tables_;  // both in lower case
};

// A text as a formula's value: in apostrophes, an apostrophe in it doubled,
// so that whatever the text holds it stays one value.
QString FormulaLiteral(const QString& text);

// An operator as a formula writes it: "=", "<>", "<", ">", "<=", ">=".
QString OperatorText(Condition::Op op);

// Reads a formula. An empty (or blank) formula is no condition. With names,
// every field must name one of their tables and its column. A formula that
// does not read throws ReportError naming the position (1 for the first
// character): "Selection formula, position 17: a value was expected."
std::optional<Condition> ParseSelectionFormula(const QString& formula, const FormulaNames* names = nullptr);

// Checks every field of a condition against the names; throws ReportError
// for the first that is not among them.
void ValidateCondition(const Condition& condition, const FormulaNames& names);

// The names of a report's tables as the provider knows their sources; throws
// ReportError for a table the provider does not know.
FormulaNames NamesOfTables(DataProvider& provider, const QStringList& tables);

} // namespace tandrel::report

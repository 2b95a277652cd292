#pragma once

// The frame every reading member of the facade follows: the call text, the
// statement, the row loop with the row limit, the row texts and keys, and the
// release of the statement. Shared by the facade's source files only.

#include "TextCollection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tandrel::facade {

// How one parameter's value is written after its fixed text.
enum class As {
    Literal,  // SqlLiteral of the value
    Bare,     // the value as it is: digits, NULL, a flag
};

struct Param {
    const char* text;  // "@description = ", with the blanks the call spells
    As as = As::Literal;
};

QString flag(bool on);
// A record id: its digits, or the null word when it is 0.
QString idOrNull(long long id, const char* nullWord = "NULL");

// How a cell is written into a row text.
enum class Format {
    Plain,
    Money,     // "$", two blanks, two decimals (reference lists)
    Whole,     // rounded to a whole number, halves to even (detail lists)
    Currency,  // "####0.00" (detail lists)
};

struct Column {
    int index;
    Format format = Format::Plain;
};

// What one list reads from each row: the item's columns and separator (no
// columns: every column of the result), and the key's columns and separator
// (no columns: no key).
struct ListSpec {
    const char* procedure;
    std::vector<Param> params;
    std::vector<Column> item = {{1}, {2}};
    const char* itemSeparator = "\t";
    std::vector<int> key = {1};
    const char* keySeparator = "";
    bool capped = true;                  // stops at gMaxRowCount
    const char* paramSeparator = ", ";   // "" where the fixed texts carry their own
};

QString buildCall(const ListSpec& spec, const QStringList& values);

// The cell of the current row; an index beyond the result throws.
const QString& cell(int index);

// Runs a list's statement and gathers its rows. An error while a row becomes
// an item (a duplicate key, a missing column, a quantity out of range) frees
// the statement and reaches the caller. onRow, when given, sees every row.
TextCollection runList(const QString& text, const ListSpec& spec, bool showErrors,
                       const std::function<void()>& onRow = {});
TextCollection runList(const ListSpec& spec, const QStringList& values, bool showErrors);

// Column 1 of the last row, or the empty text.
QString runValue(const QString& text);

// Every column of every row, [column][row]; empty when no row came back.
using TextArray = QList<QStringList>;
bool runArray(const QString& text, bool showErrors, TextArray* rows, bool blankTabs = false,
              QStringList* columnNames = nullptr);

QString wholeQuantity(const QString& value);
QString currencyText(const QString& value);
double currencyValue(const QString& value);

} // namespace tandrel::facade

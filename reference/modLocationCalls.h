#pragma once

#include <functional>
#include <QString>

namespace tandrel {

// What the location records share: how a write reads back its change token,
// and how a load tells the row it asked for from rows a pattern matched.

// Runs a write with database errors shown and takes column 1 of each row it
// returns into token (the last row wins; a write without rows leaves it).
// True when the statement ran and every row could be read; token is then
// replaced, else left as it was.
bool RunLocationWrite(const QString& text, QString& token);

// Runs a load with database errors shown and hands each row that is the
// one asked for (ours, which reads the current row) to take, once the row
// has the columns it reads; a row short of them fails the load. True when
// the statement ran and every row could be read; found then says whether a
// row was taken.
bool RunLocationLoad(const QString& text, int columns, const QString& source, const std::function<bool()>& ours,
                     const std::function<void()>& take, bool& found);

// The codes name the same row: equal without regard to letter case or the
// blanks at their ends, as the database compares its keys. The readers take
// a code holding "%" or "_" as a pattern, so a load keeps only such rows.
bool SameLocationCode(const QString& asked, const QString& read);

} // namespace tandrel

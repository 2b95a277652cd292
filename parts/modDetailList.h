#pragma once

// The detail list text: how the lines of a part order, a shipment or a
// receipt travel to the database, as one text of records written one after
// the other, "<rec>", each field as "<name>", its value and "</name>", then
// "</rec>". The database reads it back by position, so every record holds
// every field of its layout, in order, and values go in as they stand.

#include <QString>
#include <QStringList>

namespace tandrel {

enum class DetailLayout {
    Order,    // partno, workreqno, qty, totshipqty, shipqty
    Shipment, // partno, qty
    Receipt,  // id, locid, partno, qty
};

// The field names of a layout, in their order.
const QStringList& DetailFields(DetailLayout layout);

class DetailListText {
public:
    explicit DetailListText(DetailLayout layout) : layout_(layout) {}

    // Appends one record of the values, in the layout's field order, neither
    // trimmed nor escaped; a field the values do not reach is written empty.
    void AddRecord(const QStringList& values);
    // The records so far; empty when there is none.
    const QString& Text() const { return text_; }

private:
    DetailLayout layout_;
    QString text_;
};

// A quantity cell as a record carries it: the number the cell holds, written
// plainly (no sign for a positive number, no leading zeros, no trailing zeros
// after the point, a whole number as its digits alone), or 0 for a cell that
// holds no plain decimal number ("", "abc", "1,000", "1e3", "12 boxes").
QString DetailQuantity(const QString& cell);

} // namespace tandrel

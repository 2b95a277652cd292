#pragma once

// What the work order records share in writing their call texts and reading
// their result columns.

#include "common/modColumnText.h"
#include "common/modSql.h"

#include <QString>

namespace tandrel {

// The text of one stored-procedure call: "exec name " and its items, each the
// item's fixed text immediately followed by its value, joined by ", ".
class ItemCall {
public:
    explicit ItemCall(const char* procedure)
        : text_(QStringLiteral("exec ") + QLatin1String(procedure) + QLatin1Char(' ')) {}

    ItemCall& text(const char* item, const QString& value) { return put(item, SqlLiteral(value)); }
    ItemCall& number(const char* item, double value) { return put(item, CallNumber(value)); }
    ItemCall& flag(const char* item, bool on) { return put(item, on ? QStringLiteral("1") : QStringLiteral("0")); }
    ItemCall& id(const char* item, int value) { return put(item, QString::number(value)); }
    ItemCall& bare(const char* item) { return put(item, QString()); }
    // The next item follows after a comma alone.
    ItemCall& tight() {
        tight_ = true;
        return *this;
    }
    const QString& str() const { return text_; }

private:
    ItemCall& put(const char* item, const QString& value) {
        if (items_++ > 0)
            text_ += tight_ ? QStringLiteral(",") : QStringLiteral(", ");
        tight_ = false;
        text_ += QLatin1String(item) + value;
        return *this;
    }

    QString text_;
    int items_ = 0;
    bool tight_ = false;
};

} // namespace tandrel

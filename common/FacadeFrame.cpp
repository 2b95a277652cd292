#include "FacadeFrame.h"

#include "clsTandrel.h"
#include "Globals.h"
#include "modColumnText.h"
#include "modOdbc.h"
#include "modSql.h"
#include "TandrelError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QLocale>
#include <sqlext.h>
#include <utility>

namespace tandrel::facade {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString idOrNull(long long id, const char* nullWord) {
    return id == 0 ? QString::fromLatin1(nullWord) : QString::number(id);
}

QString buildCall(const ListSpec& spec, const QStringList& values) {
    QString text = QString::fromLatin1(spec.procedure);
    for (size_t i = 0; i < spec.params.size(); ++i) {
        if (i > 0)
            text += QLatin1String(spec.paramSeparator);
        const QString& value = values.at(qsizetype(i));
        text +=
            QString::fromLatin1(spec.params[i].text) + (spec.params[i].as == As::Literal ? SqlLiteral(value) : value);
    }
    return text;
}

const QString& cell(int index) {
    if (index < 1 || index >= ResultRow.size())
        throw TandrelError(kErrSubscript, QStringLiteral("clsTandrel"), QStringLiteral("Subscript out of range"));
    return ResultRow.at(index);
}

namespace {

// The number at the start of a text, as the detail lists read quantities and
// prices (a text that does not begin with a number counts as 0).
double leadingNumber(const QString& value) {
    const QString t = value.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double n = t.left(end).toDouble(&ok);
    return ok ? n : 0.0;
}

QString formatted(const Column& c) {
    const QString& value = cell(c.index);
    switch (c.format) {
    case Format::Plain:
        return value;
    case Format::Money:
        return MoneyText(value);
    case Format::Whole:
        return wholeQuantity(value);
    case Format::Currency:
        return currencyText(value);
    }
    return value;
}

// What each field of the items holds, as the result columns that fill it
// say: a formatted cell is text whatever its column was.
QList<FieldType> itemTypes(const ListSpec& spec) {
    const QList<FieldType> columns = ResultFieldTypes();
    if (spec.item.empty())
        return columns.mid(1);
    QList<FieldType> types;
    types.reserve(qsizetype(spec.item.size()));
    for (const Column& c : spec.item)
        types << (c.format == Format::Plain ? columns.value(c.index, FieldType::Text) : FieldType::Text);
    return types;
}

QString itemOf(const ListSpec& spec) {
    const QLatin1String separator(spec.itemSeparator);
    QString item;
    if (spec.item.empty()) {
        for (int c = 1; c <= OdbcConnectionInfo.ColumnCount; ++c) {
            if (c > 1)
                item += separator;
            item += cell(c);
        }
        return item;
    }
    if (spec.item.size() == 2 && spec.item[0].format == Format::Plain && spec.item[1].format == Format::Plain) {
        // Most lists: a code and its description, made in a text of the
        // exact size.
        const QString& first = cell(spec.item[0].index);
        const QString& second = cell(spec.item[1].index);
        QString pair(first.size() + separator.size() + second.size(), Qt::Uninitialized);
        QChar* out = pair.data();
        std::copy_n(first.constData(), first.size(), out);
        out += first.size();
        for (char c : separator)
            *out++ = QLatin1Char(c);
        std::copy_n(second.constData(), second.size(), out);
        return pair;
    }
    bool first = true;
    for (const Column& c : spec.item) {
        if (!std::exchange(first, false))
            item += separator;
        item += formatted(c);
    }
    return item;
}

QString keyOf(const ListSpec& spec) {
    if (spec.key.size() == 1)
        return cell(spec.key.front());
    QString key;
    bool first = true;
    for (int c : spec.key) {
        if (!std::exchange(first, false))
            key += QLatin1String(spec.keySeparator);
        key += cell(c);
    }
    return key;
}

} // namespace

QString wholeQuantity(const QString& value) {
    const double n = std::nearbyint(leadingNumber(value)); // the default rounding mode sends halves to even
    if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
        throw TandrelError(6, QStringLiteral("clsTandrel"), QStringLiteral("Overflow"));
    return QString::number(qint64(n));
}

double currencyValue(const QString& value) {
    // A currency value keeps four decimals.
    return std::round(leadingNumber(value) * 10000.0) / 10000.0;
}

QString currencyText(const QString& value) { return QString::number(currencyValue(value), 'f', 2); }

TextCollection runList(const QString& text, const ListSpec& spec, bool showErrors, const std::function<void()>& onRow) {
    TextCollection list;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors)) {
        list.setStatus(TextCollection::Status::Failed);
        OdbcFreeStatement(OdbcConnectionInfo);
        return list;
    }
    list.setFieldTypes(itemTypes(spec));
    const qint32 limit = spec.capped ? qint32(gMaxRowCount) : 0;
    // The driver knows how many rows it holds.
    SQLLEN rows = 0;
    if (SQL_SUCCEEDED(SQLRowCount(OdbcConnectionInfo.StatementHandle, &rows)) && rows > 0)
        list.Reserve(int(limit > 0 ? qMin<SQLLEN>(rows, limit) : qMin<SQLLEN>(rows, 1 << 20)));
    try {
        qint32 count = 0;
        for (;;) {
            const short fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow);
            if (fetched != kFetchRow) {
                if (fetched == kFetchFailed)
                    list.setStatus(TextCollection::Status::Partial);
                break;
            }
            list.Add(itemOf(spec), spec.key.empty() ? QString() : keyOf(spec));
            if (onRow)
                onRow();
            if (++count == limit) {
                list.setReachedLimit(true);
                break;
            }
        }
    } catch (...) {
        OdbcFreeStatement(OdbcConnectionInfo);
        throw;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return list;
}

TextCollection runList(const ListSpec& spec, const QStringList& values, bool showErrors) {
    return runList(buildCall(spec, values), spec, showErrors);
}

QString runValue(const QString& text) {
    QString result;
    if (OdbcExecute(OdbcConnectionInfo, text, true)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            result = ResultRow.value(1);
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return result;
}

bool runArray(const QString& text, bool showErrors, TextArray* rows, bool blankTabs, QStringList* columnNames) {
    TextArray collected;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    if (columnNames)
        *columnNames = OdbcColumnNames(OdbcConnectionInfo);
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        if (collected.isEmpty())
            collected = TextArray(OdbcConnectionInfo.ColumnCount);
        for (int c = 1; c <= OdbcConnectionInfo.ColumnCount; ++c) {
            QString value = ResultRow.value(c);
            if (blankTabs)
                value.replace(QLatin1Char('\t'), QLatin1Char(' '));
            collected[c - 1].append(value);
        }
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    *rows = std::move(collected);
    return true;
}

} // namespace tandrel::facade

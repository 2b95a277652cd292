#include "modColumnText.h"

#include "modOdbc.h"

#include <QRegularExpression>
#include <sqlext.h>

namespace tandrel {

namespace {

constexpr long kErrTypeMismatch = 13;

} // namespace

double LeadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

double NumericColumn(const QString& text, const QString& source) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw TandrelError(kErrTypeMismatch, source, QStringLiteral("Type mismatch"));
    return value;
}

bool BooleanColumn(const QString& text, const QString& source) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const double value = NumericColumn(word, source);
    if (std::isnan(value))
        throw TandrelError(kErrTypeMismatch, source, QStringLiteral("Type mismatch"));
    return value != 0;
}

QList<FieldType> ResultFieldTypes() {
    QList<FieldType> types{FieldType::Text};
    SQLHSTMT statement = OdbcConnectionInfo.StatementHandle;
    for (int c = 1; statement && c <= OdbcConnectionInfo.ColumnCount; ++c) {
        SQLSMALLINT type = SQL_UNKNOWN_TYPE;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLSMALLINT nameLength = 0;
        SQLCHAR name[1];
        if (!SQL_SUCCEEDED(SQLDescribeCol(statement, SQLUSMALLINT(c), name, sizeof name, &nameLength, &type, &size,
                                          &digits, &nullable)))
            type = SQL_UNKNOWN_TYPE;
        switch (type) {
        case SQL_TYPE_DATE:
        case SQL_DATE:
            types << FieldType::Date;
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            types << FieldType::DateTime;
            break;
        default:
            types << FieldType::Text;
        }
    }
    return types;
}

} // namespace tandrel

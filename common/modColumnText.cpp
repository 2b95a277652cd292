#include "modColumnText.h"

#include <QRegularExpression>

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

} // namespace tandrel

#include "modDetailList.h"

#include <QRegularExpression>

namespace tandrel {

const QStringList& DetailFields(DetailLayout layout) {
    static const QStringList order{"partno", "workreqno", "qty", "totshipqty", "shipqty"};
    static const QStringList shipment{"partno", "qty"};
    static const QStringList receipt{"id", "locid", "partno", "qty"};
    switch (layout) {
    case DetailLayout::Order:
        return order;
    case DetailLayout::Shipment:
        return shipment;
    case DetailLayout::Receipt:
        break;
    }
    return receipt;
}

void DetailListText::AddRecord(const QStringList& values) {
    text_ += QStringLiteral("<rec>");
    const QStringList& fields = DetailFields(layout_);
    for (qsizetype i = 0; i < fields.size(); ++i)
        text_ += QLatin1Char('<') + fields[i] + QLatin1Char('>') + values.value(i) + QStringLiteral("</") + fields[i] +
                 QLatin1Char('>');
    text_ += QStringLiteral("</rec>");
}

QString DetailQuantity(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = number.match(cell.trimmed());
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return QStringLiteral("0");
    QString whole = match.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString fraction = match.captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString digits = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    return match.captured(1) == QLatin1String("-") && !zero ? QLatin1Char('-') + digits : digits;
}

} // namespace tandrel

#include "modSql.h"

namespace tandrel {

namespace {

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString SqlLiteral(const QString& value) {
    QString text = value;
    text.remove(QChar(0));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    text = trimBlanks(text);
    if (text.isEmpty())
        return QStringLiteral("Null");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString SqlQuote(const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("NULL");
    QString text = value;
    text.remove(QChar(0));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString CallNumber(double value) {
    QString text = QString::number(value, 'f', 4);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace tandrel

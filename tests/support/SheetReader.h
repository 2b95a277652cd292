#pragma once

// A written workbook read back: every cell of its first sheet with its type,
// value, boldness and number format, and its columns' widths and hidden
// flags; and the same as rows of values. Needs the unzip program.

#include <optional>
#include <QDate>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace tandrel::test {

inline QByteArray member(const QString& file, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

struct SheetCell {
    QString type;  // "s" text, "b" tick, "n" number
    QString value; // the text, "1"/"0", or the number as written
    bool bold = false;
    QString numberFormat;
};

struct SheetColumn {
    double width = 0;
    bool hidden = false;
};

struct Sheet {
    QMap<QString, SheetCell> cells; // by reference, "B2"
    QMap<int, SheetColumn> columns; // by column from 0
};

inline QString reference(int row, int col) { return QChar(u'A' + col) + QString::number(row + 1); }

inline std::optional<Sheet> readSheet(const QString& file) {
    const QByteArray sheetXml = member(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheetXml.isEmpty())
        return std::nullopt;
    QStringList strings;
    {
        QXmlStreamReader xml(member(file, QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                strings << QString();
            else if (xml.isStartElement() && xml.name() == u"t")
                strings.last() += xml.readElementText();
        }
    }
    QList<bool> boldFonts;
    QMap<int, QString> formats;
    QList<QPair<int, int>> styles; // font, number format
    {
        QXmlStreamReader xml(member(file, QStringLiteral("xl/styles.xml")));
        bool inFonts = false;
        bool inCellStyles = false;
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement()) {
                if (name == u"fonts")
                    inFonts = true;
                else if (name == u"cellXfs")
                    inCellStyles = true;
                else if (inFonts && name == u"font")
                    boldFonts << false;
                else if (inFonts && name == u"b")
                    boldFonts.last() = true;
                else if (name == u"numFmt")
                    formats[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                        xml.attributes().value(QLatin1String("formatCode")).toString();
                else if (inCellStyles && name == u"xf")
                    styles.append({xml.attributes().value(QLatin1String("fontId")).toInt(),
                                   xml.attributes().value(QLatin1String("numFmtId")).toInt()});
            } else if (xml.isEndElement()) {
                if (name == u"fonts")
                    inFonts = false;
                else if (name == u"cellXfs")
                    inCellStyles = false;
            }
        }
    }
    Sheet sheet;
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"col") {
            for (int c = attributes.value(QLatin1String("min")).toInt();
                 c <= attributes.value(QLatin1String("max")).toInt(); ++c)
                sheet.columns[c - 1] = {attributes.value(QLatin1String("width")).toDouble(),
                                        attributes.value(QLatin1String("hidden")) == u"1"};
        } else if (xml.name() == u"c") {
            SheetCell cell;
            cell.type = attributes.hasAttribute(QLatin1String("t")) ? attributes.value(QLatin1String("t")).toString()
                                                                    : QStringLiteral("n");
            const int style = attributes.value(QLatin1String("s")).toInt();
            if (style >= 0 && style < styles.size()) {
                cell.bold = boldFonts.value(styles[style].first);
                cell.numberFormat = formats.value(styles[style].second);
            }
            const QString at = attributes.value(QLatin1String("r")).toString();
            while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v")
                    cell.value = xml.readElementText();
            }
            if (cell.type == u"s")
                cell.value = strings.value(cell.value.toInt());
            sheet.cells[at] = cell;
        }
    }
    return sheet;
}

// The days since 30 December 1899, as spreadsheets count dates.
inline double serial(const QDate& date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// The cells' values by row (from 0), each row's by column (from 0), empty
// where a row has no cell.
inline QMap<int, QStringList> SheetRows(const Sheet& sheet) {
    QMap<int, QStringList> rows;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        const QString& at = it.key();
        int col = 0;
        qsizetype digits = 0;
        while (digits < at.size() && at[digits].isLetter())
            col = col * 26 + (at[digits++].toLatin1() - 'A' + 1);
        QStringList& cells = rows[at.mid(digits).toInt() - 1];
        while (cells.size() < col)
            cells << QString();
        cells[col - 1] = it.value().value;
    }
    return rows;
}

// The hidden columns, from 0.
inline QList<int> HiddenColumns(const Sheet& sheet) {
    QList<int> hidden;
    for (auto it = sheet.columns.cbegin(); it != sheet.columns.cend(); ++it)
        if (it.value().hidden)
            hidden << it.key();
    return hidden;
}

} // namespace tandrel::test

#pragma once

// What a grid on screen does not show of its texts.

#include "common/widgets/DataGrid.h"

#include <QFontMetrics>
#include <QStringList>

namespace tandrel::test {

// "row,col: text" for every text of a shown column (the header row included)
// that is wider than its column.
inline QStringList CutTexts(const DataGrid& grid) {
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics plain(grid.font());
    const QFontMetrics header(bold);
    QStringList cut;
    for (int c = 0; c < grid.cols(); ++c) {
        if (grid.colHidden(c))
            continue;
        const int width = grid.twipsToPixels(grid.colWidth(c));
        for (int r = 0; r < grid.rows(); ++r) {
            const QString text = grid.textMatrix(r, c);
            const QFontMetrics& metrics = r < grid.fixedRows() ? header : plain;
            if (metrics.horizontalAdvance(text) > width)
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(text);
        }
    }
    return cut;
}

} // namespace tandrel::test

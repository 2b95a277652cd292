#include "frmSort.h"

#include "modListLayout.h"

#include "DataGrid.h"
#include "common/Globals.h"
#include "common/modIni.h"

namespace tandrel {

frmSort::frmSort(QWidget* parent) : FieldChooser(parent, QStringLiteral("frmSort"), QStringLiteral("Sort Order")) {
    connect(
        flxTarget_, &DataGrid::beforeEdit, this,
        [](int, int col, bool& cancel) {
            if (col != kAscCol && col != kDescCol)
                cancel = true;
        },
        Qt::DirectConnection);
    connect(flxTarget_, &DataGrid::afterEdit, this, &frmSort::AfterEdit);
}

void frmSort::GetSortOrder(qint32 screen, bool& ok) { ok = Run(screen); }

void frmSort::SetUpTarget() {
    SetUpGrid(flxTarget_, QStringLiteral("|<Field|^Asc|^Desc"));
    flxTarget_->setColDataType(kAscCol, GridDataType::Boolean);
    flxTarget_->setColDataType(kDescCol, GridDataType::Boolean);
    flxTarget_->setEditable(true);
}

void frmSort::AppendSelected(const QString& field, const QString& caption, bool ascending, bool descending) {
    const int row = AppendRow(flxTarget_, {field, caption});
    flxTarget_->setCellChecked(row, kAscCol, ascending);
    flxTarget_->setCellChecked(row, kDescCol, descending);
}

void frmSort::LoadSelected() {
    const QString stored = ReadIni(section_, kSortOrderKey, gUserIni);
    for (const QString& item : SplitItems(stored)) {
        // "field DIRECTION"; a name alone says no direction and is dropped.
        const qsizetype blank = item.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        const QString field = item.left(blank);
        const QString direction = item.mid(blank + 1).trimmed().toUpper();
        const int available = FindAvailable(field, false);
        if (available < 0)
            continue;
        flxSource_->removeItem(available);
        // The row shows the name as stored: the caption is not looked up.
        AppendSelected(field, field, direction == QLatin1String("ASC"), direction == QLatin1String("DESC"));
    }
}

void frmSort::AppendAdded(const QString& field, const QString& caption) { AppendSelected(field, caption, true, false); }

void frmSort::AfterEdit(int row, int col) {
    // Ticking one direction unticks the other; unticking leaves both clear.
    if (col == kAscCol && flxTarget_->cellChecked(row, kAscCol))
        flxTarget_->setCellChecked(row, kDescCol, false);
    else if (col == kDescCol && flxTarget_->cellChecked(row, kDescCol))
        flxTarget_->setCellChecked(row, kAscCol, false);
}

void frmSort::Save() {
    QStringList items;
    for (int row = flxTarget_->fixedRows(); row < flxTarget_->rows(); ++row) {
        // Only Desc decides: a row with neither box ticked sorts ascending.
        const bool descending = flxTarget_->cellChecked(row, kDescCol);
        items << flxTarget_->textMatrix(row, kFieldCol) +
                     (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    }
    WriteIni(section_, kSortOrderKey, items.join(QStringLiteral(", ")), gUserIni);
}

} // namespace tandrel

#include "frmColumns.h"

#include "modListLayout.h"

#include "DataGrid.h"
#include "common/Globals.h"
#include "common/modIni.h"

#include <cmath>
#include <QAction>
#include <QMenu>

namespace tandrel {

namespace {

constexpr OleColor kFrozenColor = 0x0000FF;   // red
constexpr OleColor kUnfrozenColor = 0xFFFFFF; // white

QString alignmentWord(QChar mark) {
    if (mark == QLatin1Char('^'))
        return QStringLiteral("Center");
    if (mark == QLatin1Char('>'))
        return QStringLiteral("Right");
    return QStringLiteral("Left");
}

QChar alignmentMark(const QString& word) {
    if (word == QLatin1String("Center"))
        return QLatin1Char('^');
    if (word == QLatin1String("Right"))
        return QLatin1Char('>');
    return QLatin1Char('<');
}

} // namespace

frmColumns::frmColumns(QWidget* parent)
    : FieldChooser(parent, QStringLiteral("frmColumns"), QStringLiteral("Columns")) {
    mnuColumns_ = new QMenu(QStringLiteral("Columns"), this);
    mnuColumns_->setObjectName(QStringLiteral("mnuColumns"));
    mnuFreeze_ = mnuColumns_->addAction(QStringLiteral("Freeze"));
    mnuFreeze_->setObjectName(QStringLiteral("mnuFreeze"));
    mnuClear_ = mnuColumns_->addAction(QStringLiteral("Clear"));
    mnuClear_->setObjectName(QStringLiteral("mnuClear"));
    connect(mnuFreeze_, &QAction::triggered, this, &frmColumns::Freeze);
    connect(mnuClear_, &QAction::triggered, this, &frmColumns::ClearFrozen);

    connect(
        flxTarget_, &DataGrid::beforeEdit, this,
        [](int, int col, bool& cancel) {
            if (col != kAlignmentCol)
                cancel = true;
        },
        Qt::DirectConnection);
    connect(
        flxTarget_, &DataGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y, bool&) { OpenPopup(button, x, y); },
        Qt::DirectConnection);
}

void frmColumns::GetColumns(qint32 screen, bool& ok) { ok = Run(screen); }

void frmColumns::SetUpTarget() {
    SetUpGrid(flxTarget_, QStringLiteral("|<Field|<Alignment"));
    flxTarget_->setColComboList(kAlignmentCol, QStringLiteral("Left|Center|Right"));
    flxTarget_->setEditable(true);
}

int frmColumns::AppendSelected(const QString& field, const QString& caption, const QString& alignment) {
    const int row = AppendRow(flxTarget_, {field, caption, alignment});
    MarkFrozen(row, false);
    return row;
}

void frmColumns::LoadSelected() {
    const QString frozen = ReadIni(section_, kFrozenColumnsKey, gUserIni);
    const QString columns = ReadIni(section_, kColumnsKey, gUserIni);
    for (const QString& item : SplitItems(columns)) {
        if (item.isEmpty())
            continue;
        // The first character is the alignment mark, whatever it is.
        const QString field = item.mid(1);
        const int available = FindAvailable(field, true);
        if (available < 0)
            continue;
        // The name keeps the spelling of the stored value.
        AppendSelected(field, flxSource_->textMatrix(available, 1), alignmentWord(item.at(0)));
        flxSource_->removeItem(available);
    }

    bool numeric = false;
    const double count = frozen.trimmed().toDouble(&numeric);
    if (numeric && std::isfinite(count) && count >= 1 && count <= SelectedCount())
        for (int i = 1; i <= count; ++i)
            MarkFrozen(flxTarget_->fixedRows() + i - 1, true);
}

void frmColumns::AppendAdded(const QString& field, const QString& caption) {
    AppendSelected(field, caption, QStringLiteral("Left"));
}

void frmColumns::Save() {
    QStringList columns;
    QStringList names;
    for (int row = flxTarget_->fixedRows(); row < flxTarget_->rows(); ++row) {
        const QChar mark = alignmentMark(flxTarget_->textMatrix(row, kAlignmentCol));
        columns << mark + flxTarget_->textMatrix(row, kFieldCol);
        names << mark + flxTarget_->textMatrix(row, kCaptionCol);
    }
    // Only an unbroken run of marks from the first row counts.
    int frozen = 0;
    while (flxTarget_->fixedRows() + frozen < flxTarget_->rows() && IsFrozen(flxTarget_->fixedRows() + frozen))
        ++frozen;
    WriteIni(section_, kColumnsKey, columns.join(QStringLiteral(", ")), gUserIni);
    WriteIni(section_, kColumnNamesKey, names.join(QLatin1Char('|')), gUserIni);
    WriteIni(section_, kFrozenColumnsKey, QString::number(frozen), gUserIni);
}

bool frmColumns::IsFrozen(int row) const {
    return row >= flxTarget_->fixedRows() && row < flxTarget_->rows() &&
           flxTarget_->cellBackColor(row, kCaptionCol) == kFrozenColor;
}

void frmColumns::MarkFrozen(int row, bool frozen) {
    flxTarget_->setCellBackColor(row, 0, row, flxTarget_->cols() - 1, frozen ? kFrozenColor : kUnfrozenColor);
}

void frmColumns::Freeze() {
    ClearFrozen();
    for (int row = flxTarget_->fixedRows(); row <= flxTarget_->row() && row < flxTarget_->rows(); ++row)
        MarkFrozen(row, true);
}

void frmColumns::ClearFrozen() {
    for (int row = flxTarget_->fixedRows(); row < flxTarget_->rows(); ++row)
        MarkFrozen(row, false);
}

void frmColumns::OpenPopup(Qt::MouseButton button, int x, int y) {
    const int row = flxTarget_->mouseRow();
    if (button != Qt::RightButton || row < flxTarget_->fixedRows() || row >= flxTarget_->rows())
        return;
    // Freeze goes down to the row the menu was opened on.
    flxTarget_->select(row, flxTarget_->mouseCol() > 0 ? flxTarget_->mouseCol() : kCaptionCol);
    bool anyFrozen = false;
    for (int r = flxTarget_->fixedRows(); r < flxTarget_->rows() && !anyFrozen; ++r)
        anyFrozen = IsFrozen(r);
    mnuFreeze_->setEnabled(true);
    mnuClear_->setEnabled(anyFrozen);
    mnuColumns_->popup(flxTarget_->mapToGlobal(QPoint(x, y)));
}

} // namespace tandrel

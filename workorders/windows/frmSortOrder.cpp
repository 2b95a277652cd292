/*
 * Lets the user build an ordered list of sort fields by moving rows between two grids. Fill parses
 * the stored text into the right grid and puts the fields not chosen there into the left one; the
 * buttons then change only the grids, and OK reads the right grid from top to bottom and writes it
 * back. The grids hold the only working copy of the choice, so a direction still being edited is
 * finished before rows are moved or read. Row 0 of either grid is its heading, and data starts at
 * row 1.
 */
#include "frmSortOrder.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kPmList = 1;
const QString kSection = QStringLiteral("Sort Order");
const QString kPmKey = QStringLiteral("PM");
const QString kAscending = QStringLiteral("ascending");
const QString kDirections = QStringLiteral("ascending|descending");

// Going down to zero rows first drops what an earlier Fill left. The format string has to be set
// before cols() is read, since it brings the columns.
void setUpGrid(DataGrid* grid, const QString& format) {
    grid->setRows(0);
    grid->setCols(0);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setFormatString(format);
    grid->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid->setRows(1);
    grid->setCellFontBold(0, 0, 0, grid->cols() - 1, true);
}

} // namespace

// "Due Date,ascending,Equipment" gives {Due Date, ascending} and then {Equipment, empty}. Empty
// text gives an empty list.
QList<SortOrderField> ParseSortOrder(const QString& stored) {
    QList<SortOrderField> fields;
    QString rest = stored;
    for (;;) {
        const qsizetype fieldEnd = rest.indexOf(QLatin1Char(','));
        if (fieldEnd < 0) {
            // A comma at the very end leaves a blank rest, which adds no field.
            if (!rest.trimmed().isEmpty())
                fields.append({rest, {}});
            break;
        }
        const QString field = rest.left(fieldEnd);
        rest = rest.mid(fieldEnd + 1);
        const qsizetype directionEnd = rest.indexOf(QLatin1Char(','));
        if (directionEnd < 0) {
            // "Due Date," ends here with an empty direction. Only the direction is trimmed; spaces
            // around a field stay and count when Fill compares names.
            fields.append({field, rest.trimmed()});
            break;
        }
        fields.append({field, rest.left(directionEnd)});
        rest = rest.mid(directionEnd + 1);
    }
    return fields;
}

// Nothing is escaped, so a comma inside a field would shift every pair after it; the names in
// PmFields have none. An empty direction survives the round trip: "Equipment," parses back to the
// same pair.
QString JoinSortOrder(const QList<SortOrderField>& fields) {
    QStringList pairs;
    for (const SortOrderField& f : fields)
        pairs << f.field + QLatin1Char(',') + f.direction;
    return pairs.join(QLatin1Char(','));
}

// These texts are both what the grids show and what the INI file stores. After a rename, text
// stored earlier no longer matches, so Fill would list the old name on the right and the new one
// on the left.
const QStringList& frmSortOrder::PmFields() {
    static const QStringList fields = {
        QStringLiteral("Cost Center"),     QStringLiteral("Description"),      QStringLiteral("Due Date"),
        QStringLiteral("Equipment"),       QStringLiteral("Estimated Time"),   QStringLiteral("Frequency"),
        QStringLiteral("Instruction No."), QStringLiteral("User Defined (1)"), QStringLiteral("User Defined (2)"),
        QStringLiteral("PM Priority"),
    };
    return fields;
}

frmSortOrder::frmSortOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSortOrder"));
    setWindowTitle(QStringLiteral("Sort"));
    // CustomizeWindowHint turns off the default title bar hints, so just the ones named here
    // apply.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(DefaultChildIcon());
    setModal(true);

    lblSource_ = new QLabel(QStringLiteral("Available Fields:"), this);
    lblSource_->setObjectName(QStringLiteral("lblSource"));
    lblTarget_ = new QLabel(QStringLiteral("Sort Fields:"), this);
    lblTarget_->setObjectName(QStringLiteral("lblTarget"));
    vsfSource_ = new DataGrid(this);
    vsfSource_->setObjectName(QStringLiteral("vsfSource"));
    vsfTarget_ = new DataGrid(this);
    vsfTarget_->setObjectName(QStringLiteral("vsfTarget"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };
    cmdAddItem_ = button("cmdAddItem", QStringLiteral(">"));
    cmdRemoveItem_ = button("cmdRemoveItem", QStringLiteral("<"));
    cmdUp_ = button("cmdUp", QStringLiteral("Up"));
    cmdDown_ = button("cmdDown", QStringLiteral("Down"));
    cmdOK_ = button("cmdOK", QStringLiteral("&Ok"));
    cmdCancel_ = button("cmdCancel", QStringLiteral("&Cancel"));

    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(cmdAddItem_);
    moves->addWidget(cmdRemoveItem_);
    moves->addStretch(1);
    auto* order = new QVBoxLayout;
    order->addStretch(1);
    order->addWidget(cmdUp_);
    order->addWidget(cmdDown_);
    order->addStretch(1);
    auto* grids = new QGridLayout;
    grids->addWidget(lblSource_, 0, 0);
    grids->addWidget(lblTarget_, 0, 2);
    grids->addWidget(vsfSource_, 1, 0);
    grids->addLayout(moves, 1, 1);
    grids->addWidget(vsfTarget_, 1, 2);
    grids->addLayout(order, 1, 3);
    vsfSource_->setMinimumSize(190, 260);
    vsfTarget_->setMinimumSize(280, 260);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addLayout(buttons);

    connect(cmdAddItem_, &QPushButton::clicked, this, &frmSortOrder::AddItem);
    connect(cmdRemoveItem_, &QPushButton::clicked, this, &frmSortOrder::RemoveItem);
    connect(cmdUp_, &QPushButton::clicked, this, &frmSortOrder::MoveUp);
    connect(cmdDown_, &QPushButton::clicked, this, &frmSortOrder::MoveDown);
    connect(cmdOK_, &QPushButton::clicked, this, &frmSortOrder::OK);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSortOrder::Cancel);
    // A double click on the headings moves nothing.
    connect(vsfSource_, &DataGrid::dblClick, this, [this] {
        if (vsfSource_->mouseRow() != 0)
            AddItem();
    });
    connect(vsfTarget_, &DataGrid::dblClick, this, [this] {
        if (vsfTarget_->mouseRow() != 0)
            RemoveItem();
    });
    // Only the direction is chosen in the grid; the field moves with the
    // buttons.
    connect(
        vsfTarget_, &DataGrid::beforeEdit, this,
        [](int, int col, bool& cancel) {
            // The grid takes the answer through the cancel reference, so this has to run before
            // the signal returns; hence the direct connection.
            if (col != kDirectionCol)
                cancel = true;
        },
        Qt::DirectConnection);
}

// Any other kind leaves both grids with headings alone. The kind is kept because OK writes only
// for the PM list.
void frmSortOrder::Fill(int kind) {
    kind_ = kind;
    setUpGrid(vsfSource_, QStringLiteral("<Field"));
    setUpGrid(vsfTarget_, QStringLiteral("<Field|<Sort Order"));
    vsfTarget_->setColComboList(kDirectionCol, kDirections);
    vsfTarget_->setEditable(true);
    if (kind != kPmList)
        return;
    const QList<SortOrderField> stored = ParseSortOrder(ReadIni(kSection, kPmKey, gUserIni));
    for (const SortOrderField& f : stored)
        AppendRow(vsfTarget_, {f.field, f.direction});
    // With only "Due Date,descending" stored, the right grid gets that row and the left one the
    // other nine fields, in the order offered.
    for (const QString& field : PmFields()) {
        const bool chosen =
            std::any_of(stored.begin(), stored.end(), [&](const SortOrderField& f) { return f.field == field; });
        if (!chosen)
            AppendRow(vsfSource_, {field});
    }
    for (DataGrid* grid : {vsfSource_, vsfTarget_}) {
        grid->autoSize(0, grid->cols() - 1, 150);
        if (grid->rows() > 1)
            grid->setRow(1);
    }
}

void frmSortOrder::Display(int kind) {
    Fill(kind);
    if (kind != kPmList)
        return;
    exec();
}

// Tabs separate the cells for the grid. The index returned relies on the new row being the last.
int frmSortOrder::AppendRow(DataGrid* grid, const QStringList& cells) {
    grid->addItem(cells.join(QLatin1Char('\t')));
    return grid->rows() - 1;
}

// The heading and an empty grid both give -1, which fails the row tests of all four callers.
int frmSortOrder::ActingRow(const DataGrid* grid) {
    const int row = grid->row();
    return row >= 1 && row < grid->rows() && grid->isSelected(row) ? row : -1;
}

// Removing row 3 of rows 0 to 3 makes row 2 current. Removing the only data row leaves the heading
// current, which ActingRow refuses.
void frmSortOrder::RemoveRow(DataGrid* grid, int row) {
    grid->removeItem(row);
    grid->setRow(std::min(row, grid->rows() - 1));
}

void frmSortOrder::AddItem() {
    const int row = ActingRow(vsfSource_);
    if (row < 0)
        return;
    vsfTarget_->finishEditing();
    // The text is copied before RemoveRow, after which the same index means another row.
    vsfTarget_->setRow(AppendRow(vsfTarget_, {vsfSource_->textMatrix(row, kFieldCol), kAscending}));
    RemoveRow(vsfSource_, row);
}

void frmSortOrder::RemoveItem() {
    const int row = ActingRow(vsfTarget_);
    if (row < 0)
        return;
    vsfTarget_->finishEditing(true);
    // The direction is not carried over, so a field added again starts as ascending.
    vsfSource_->setRow(AppendRow(vsfSource_, {vsfTarget_->textMatrix(row, kFieldCol)}));
    RemoveRow(vsfTarget_, row);
}

// Exchanges the texts of two rows and makes the other row current, so repeated clicks keep moving
// the same field. Editing is finished first, while the row still holds the field being edited.
void frmSortOrder::SwapWith(int row, int other) {
    vsfTarget_->finishEditing();
    for (int col : {kFieldCol, kDirectionCol}) {
        const QString text = vsfTarget_->textMatrix(row, col);
        vsfTarget_->setTextMatrix(row, col, vsfTarget_->textMatrix(other, col));
        vsfTarget_->setTextMatrix(other, col, text);
    }
    vsfTarget_->setRow(other);
}

void frmSortOrder::MoveUp() {
    const int row = ActingRow(vsfTarget_);
    // Row 1 is already the top data row.
    if (row >= 2)
        SwapWith(row, row - 1);
}

void frmSortOrder::MoveDown() {
    const int row = ActingRow(vsfTarget_);
    // With rows() at 4 the last data row is 3, which cannot go lower.
    if (row >= 1 && row < vsfTarget_->rows() - 1)
        SwapWith(row, row + 1);
}

// Yes and No both save and close, differing only in whether the caller refreshes; Cancel in the
// message returns to the open dialog with the grids as they are.
void frmSortOrder::OK() {
    // A direction still being chosen counts as chosen.
    vsfTarget_->finishEditing();
    const MsgResult answer =
        MsgBox(QStringLiteral("Refresh PM's list with new sort order?"), MsgButtons::YesNoCancel, MsgIcon::None);
    if (answer == MsgResult::Cancel)
        return;
    refresh_ = answer == MsgResult::Yes;
    QList<SortOrderField> fields;
    // Row order becomes the stored order. An empty grid stores empty text, which parses back to no
    // fields.
    for (int row = 1; row < vsfTarget_->rows(); ++row)
        fields.append({vsfTarget_->textMatrix(row, kFieldCol), vsfTarget_->textMatrix(row, kDirectionCol)});
    // A result of 0 means the write failed. The dialog still closes afterwards, and the stored
    // order is what the next Fill reads.
    if (kind_ == kPmList && WriteIni(kSection, kPmKey, JoinSortOrder(fields), gUserIni) == 0) {
        // The list would be sorted again by the order it already has.
        refresh_ = false;
        MsgBox(QStringLiteral("The sort order could not be saved."), MsgButtons::Ok, MsgIcon::Information,
               kProgramTitle);
    }
    done(QDialog::Accepted);
}

// Changes in the grids are not undone here; the next Fill replaces them from the stored text.
void frmSortOrder::Cancel() {
    refresh_ = false;
    done(QDialog::Rejected);
}

} // namespace tandrel

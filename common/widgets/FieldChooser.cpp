/*
 * Runs a modal dialog that moves fields between a list of available ones and a list of chosen
 * ones, and leaves the extra columns, loading and saving to the derived class. Run() prepares both
 * grids in a fixed order, shows the dialog and returns confirmed_, which becomes true only in
 * OK(). A field is carried as a row with its name in hidden column 0 and its caption in column 1;
 * adding or removing copies the row to the other grid and then deletes it from the first. Errors
 * while either grid is filled are shown, and the dialog still opens.
 */
#include "FieldChooser.h"

#include "modListLayout.h"

#include "common/clsTandrel.h"
#include "DataGrid.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"

#include <exception>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The margin that fitting leaves after the widest text of a column.
constexpr int kFitMarginTwips = 50;

QPushButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, const char* tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(QString::fromUtf8(tip));
    // An auto-default button becomes the dialog's default while it has the focus, so without this
    // Enter would move a field instead of pressing OK.
    button->setAutoDefault(false);
    return button;
}

// What a failed filling shows the user.
QString describe(const std::exception& error) {
    // TandrelError carries its own description, preferred to what(); other exceptions have only
    // what().
    if (const auto* own = dynamic_cast<const TandrelError*>(&error))
        return own->description();
    return QString::fromUtf8(error.what());
}

} // namespace

FieldChooser::FieldChooser(QWidget* parent, const QString& objectName, const QString& caption) : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    lblSource_ = new QLabel(QStringLiteral("Available:"), this);
    lblSource_->setObjectName(QStringLiteral("lblSource"));
    lblTarget_ = new QLabel(QStringLiteral("Selected:"), this);
    lblTarget_->setObjectName(QStringLiteral("lblTarget"));
    flxSource_ = new DataGrid(this);
    flxSource_->setObjectName(QStringLiteral("flxSource"));
    flxTarget_ = new DataGrid(this);
    flxTarget_->setObjectName(QStringLiteral("flxTarget"));
    lblSource_->setBuddy(flxSource_);
    lblTarget_->setBuddy(flxTarget_);

    cmdAdd_ = pictureButton(this, "cmdAdd", QStyle::SP_ArrowRight, "Add the field");
    cmdRemove_ = pictureButton(this, "cmdRemove", QStyle::SP_ArrowLeft, "Remove the field");
    cmdUp_ = pictureButton(this, "cmdUp", QStyle::SP_ArrowUp, "Move the field up");
    cmdDown_ = pictureButton(this, "cmdDown", QStyle::SP_ArrowDown, "Move the field down");
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    auto* moveBetween = new QVBoxLayout;
    moveBetween->addStretch();
    moveBetween->addWidget(cmdAdd_);
    moveBetween->addWidget(cmdRemove_);
    moveBetween->addStretch();
    auto* moveWithin = new QVBoxLayout;
    moveWithin->addStretch();
    moveWithin->addWidget(cmdUp_);
    moveWithin->addWidget(cmdDown_);
    moveWithin->addStretch();
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(cmdOK_);
    closing->addWidget(cmdCancel_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblSource_, 0, 0);
    layout->addWidget(lblTarget_, 0, 2);
    layout->addWidget(flxSource_, 1, 0);
    layout->addLayout(moveBetween, 1, 1);
    layout->addWidget(flxTarget_, 1, 2);
    layout->addLayout(moveWithin, 1, 3);
    layout->addLayout(closing, 2, 0, 1, 4);
    // The two grid columns share the spare width equally; the button columns keep their natural
    // size.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    resize(620, 380);

    connect(cmdAdd_, &QPushButton::clicked, this, &FieldChooser::Add);
    connect(cmdRemove_, &QPushButton::clicked, this, &FieldChooser::Remove);
    connect(cmdUp_, &QPushButton::clicked, this, &FieldChooser::MoveUp);
    connect(cmdDown_, &QPushButton::clicked, this, &FieldChooser::MoveDown);
    connect(cmdOK_, &QPushButton::clicked, this, &FieldChooser::OK);
    connect(cmdCancel_, &QPushButton::clicked, this, &FieldChooser::Cancel);
    connect(flxSource_, &DataGrid::dblClick, this, &FieldChooser::Add);
    connect(flxTarget_, &DataGrid::dblClick, this, &FieldChooser::Remove);
}

void FieldChooser::SetUpGrid(DataGrid* grid, const QString& format) {
    // Going down to the header row drops whatever rows the grid held. The format comes before the
    // bold header, which needs the final cols().
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setFormatString(format);
    grid->setColHidden(0, true);
    grid->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid->setCellFontBold(0, 0, 0, grid->cols() - 1, true);
}

// The order matters: LoadSelected() takes placed fields out of flxSource, so that grid must be
// filled first, and section_ must be set before either the loading or Save() uses it.
bool FieldChooser::Run(int screen) {
    section_ = ListScreenSection(screen);
    confirmed_ = false;

    SetUpGrid(flxSource_, QStringLiteral("|<Field"));
    if (!section_.isEmpty())
        FillSource(ListScreenTable(screen));
    FitColumns(flxSource_);

    SetUpTarget();
    try {
        LoadSelected();
    } catch (const std::exception& error) {
        // Rows placed before the failure stay in flxTarget, and the user goes on from there.
        MsgBox(describe(error), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
    FitColumns(flxTarget_);

    exec();
    return confirmed_;
}

void FieldChooser::FillSource(const QString& table) {
    try {
        // Every field of the table, beyond the row limit too: a field the
        // list cannot offer is one the user can never choose again.
        const TextCollection fields = gFacade->getSortColumnListAll(table, true);
        // The collection counts from 1, so Count() itself is a valid index.
        for (int i = 1; i <= fields.Count(); ++i) {
            const QString item = fields.Item(i);
            const qsizetype tab = item.indexOf(QLatin1Char('\t'));
            // An item is the name, a tab and the caption: "CITY\tTown" has its tab at 4 and gives
            // "CITY" and "Town". Without a tab the index is -1, left(-1) returns the whole item as
            // the name, and the caption is empty.
            AppendRow(flxSource_, {item.left(tab), tab < 0 ? QString() : item.mid(tab + 1)});
        }
    } catch (const std::exception& error) {
        MsgBox(describe(error), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

int FieldChooser::AppendRow(DataGrid* grid, const QStringList& cells) {
    grid->addItem(QString());
    const int row = grid->rows() - 1;
    // Cells beyond the grid's columns are dropped; columns without a cell stay empty.
    for (int c = 0; c < cells.size() && c < grid->cols(); ++c)
        grid->setTextMatrix(row, c, cells.at(c));
    return row;
}

void FieldChooser::FitColumns(DataGrid* grid) { grid->autoSize(0, grid->cols() - 1, kFitMarginTwips); }

// An empty item between commas is kept, but a comma at the end adds none: "A, B,,C," gives "A",
// "B", "" and "C". Blank text gives an empty list.
QStringList FieldChooser::SplitItems(const QString& stored) {
    QStringList items;
    QString rest = stored.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            items << rest;
            break;
        }
        items << rest.left(comma).trimmed();
        rest = rest.mid(comma + 1).trimmed();
    }
    return items;
}

int FieldChooser::FindAvailable(const QString& field, bool fromLast) const {
    const int first = flxSource_->fixedRows();
    const int last = flxSource_->rows() - 1;
    for (int i = 0; i <= last - first; ++i) {
        // i is the distance from the end where the search starts. With a header and data rows 1 to
        // 4, searching from the last visits 4, 3, 2, 1. With the header alone, last - first is -1
        // and the loop never runs. The direction matters only when a name occurs more than once.
        const int row = fromLast ? last - i : first + i;
        if (flxSource_->textMatrix(row, 0).compare(field, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

int FieldChooser::SelectedCount() const { return flxTarget_->rows() - flxTarget_->fixedRows(); }

void FieldChooser::Add() {
    const int row = flxSource_->row();
    if (row < flxSource_->fixedRows() || row >= flxSource_->rows())
        return;
    flxTarget_->finishEditing(false);
    // The texts are read from the source row, so it is removed only after this.
    AppendAdded(flxSource_->textMatrix(row, 0), flxSource_->textMatrix(row, 1));
    FitColumns(flxTarget_);
    flxTarget_->select(flxTarget_->rows() - 1, 1);
    flxSource_->removeItem(row);
}

void FieldChooser::Remove() {
    const int row = flxTarget_->row();
    if (row < flxTarget_->fixedRows() || row >= flxTarget_->rows())
        return;
    // The row is going away, so a choice open in it is discarded, where Add() and OK() pass false
    // to keep it. Only name and caption travel back; values in further columns go with the row.
    flxTarget_->finishEditing(true);
    // Back at the end of the list, not at its former place.
    const int back = AppendRow(flxSource_, {flxTarget_->textMatrix(row, 0), flxTarget_->textMatrix(row, 1)});
    FitColumns(flxSource_);
    flxSource_->select(back, 1);
    flxTarget_->removeItem(row);
}

void FieldChooser::MoveUp() {
    const int row = flxTarget_->row();
    // The first data row stops here, since moving it up would swap it with the header: with one
    // fixed row, row 2 moves to 1 and row 1 stays.
    if (SelectedCount() < 2 || row <= flxTarget_->fixedRows() || row >= flxTarget_->rows())
        return;
    const int col = flxTarget_->col();
    flxTarget_->moveRow(row, row - 1);
    // The selection follows the field, so repeated clicks carry the same one further. Column 0 is
    // hidden, so column 1 stands in for it.
    flxTarget_->select(row - 1, col > 0 ? col : 1);
}

void FieldChooser::MoveDown() {
    const int row = flxTarget_->row();
    // The last row stops here: with rows() at 4, row 3 stays.
    if (SelectedCount() < 2 || row < flxTarget_->fixedRows() || row >= flxTarget_->rows() - 1)
        return;
    const int col = flxTarget_->col();
    flxTarget_->moveRow(row, row + 1);
    flxTarget_->select(row + 1, col > 0 ? col : 1);
}

void FieldChooser::OK() {
    // A choice still open in a cell counts.
    if (!flxTarget_->finishEditing(false))
        return;
    Save();
    confirmed_ = true;
    done(QDialog::Accepted);
}

// Goes through reject(), so the button, Escape and the close box all discard an open cell and
// clear confirmed_ alike.
void FieldChooser::Cancel() { reject(); }

void FieldChooser::reject() {
    flxTarget_->finishEditing(true);
    confirmed_ = false;
    QDialog::reject();
}

} // namespace tandrel

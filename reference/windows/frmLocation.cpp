/*
 * Lets the user choose a building, a floor and a room with three text boxes and one grid, which is
 * refilled for the box that last took the focus. The event filter passes each focus change to
 * BoxFocused, which remembers the box and has ShowLookup read its list, narrowed by the boxes
 * above it. A click in the grid runs Pick, which writes the code into the remembered box and moves
 * on to the next. Select and Cancel only set chosen_ and hide the dialog, so GetLocation can still
 * read the boxes afterwards.
 */
#include "frmLocation.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modWindows.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

frmLocation::frmLocation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocation"));
    setWindowTitle(QStringLiteral("Location"));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto box = [frame](const char* name) {
        auto* b = new QLineEdit(frame);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    txtBuilding_ = box("txtBuilding");
    txtFloor_ = box("txtFloor");
    txtRoom_ = box("txtRoom");
    auto* fields = new QFormLayout(frame);
    fields->addRow(QStringLiteral("Building:"), txtBuilding_);
    fields->addRow(QStringLiteral("Floor:"), txtFloor_);
    fields->addRow(QStringLiteral("Room:"), txtRoom_);

    vsfSearchList_ = new DataGrid(this);
    vsfSearchList_->setObjectName(QStringLiteral("vsfSearchList"));
    vsfSearchList_->setFixedRows(1);
    vsfSearchList_->setFixedCols(0);
    vsfSearchList_->setRows(1);
    vsfSearchList_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    vsfSearchList_->setEditable(false);

    cmdSelect_ = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect_->setObjectName(QStringLiteral("cmdSelect"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then press one of them.
    for (QPushButton* b : {cmdSelect_, cmdCancel_})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(frame);
    top->addWidget(vsfSearchList_, 1);
    layout->addLayout(top, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);

    // QLineEdit has no signal for gaining the focus, so the dialog watches the boxes' events
    // instead.
    for (QLineEdit* b : {txtBuilding_, txtFloor_, txtRoom_})
        b->installEventFilter(this);
    // A building changed leaves no floor, a floor changed no room.
    connect(txtBuilding_, &QLineEdit::textChanged, txtFloor_, &QLineEdit::clear);
    // Clearing a filled floor is itself a change of text, so a new building empties the room
    // through this connection too.
    connect(txtFloor_, &QLineEdit::textChanged, txtRoom_, &QLineEdit::clear);
    connect(vsfSearchList_, &DataGrid::click, this, &frmLocation::Pick);
    connect(cmdSelect_, &QPushButton::clicked, this, &frmLocation::Select);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmLocation::Cancel);
    resize(560, 300);
}

frmLocation::~frmLocation() = default;

void frmLocation::SetLocation(const QString& building, const QString& floor, const QString& room) {
    // Written the other way round, with room 201 set first, the change of floor would wipe 201
    // again.
    txtBuilding_->setText(building);
    txtFloor_->setText(floor);
    txtRoom_->setText(room);
}

bool frmLocation::GetLocation(QString& building, QString& floor, QString& room) const {
    if (!chosen_)
        return false;
    building = txtBuilding_->text();
    floor = txtFloor_->text();
    room = txtRoom_->text();
    return true;
}

void frmLocation::Select() {
    chosen_ = true;
    // Hiding ends a running exec() but leaves the dialog and its texts alive for GetLocation.
    hide();
}

void frmLocation::Cancel() {
    // Needed when the same dialog is shown twice: a Select from the first showing would otherwise
    // still count.
    chosen_ = false;
    hide();
}

bool frmLocation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* b = qobject_cast<QLineEdit*>(watched))
            BoxFocused(b);
    return QDialog::eventFilter(watched, event);
}

void frmLocation::BoxFocused(QLineEdit* box) {
    // Pick compares this with the box it moves to, to learn whether the focus event has already
    // come.
    target_ = box;
    if (box == txtBuilding_)
        ShowLookup(QStringLiteral("Building"), QString(), QString());
    else if (box == txtFloor_)
        ShowLookup(QStringLiteral("Floor"), txtBuilding_->text(), QString());
    else if (box == txtRoom_)
        ShowLookup(QStringLiteral("Room"), txtBuilding_->text(), txtFloor_->text());
}

void frmLocation::ShowLookup(const QString& type, const QString& criteria, const QString& criteria2) {
    if (!gFacade)
        return;
    WaitCursor busy;
    clsTandrel::TextArray table;
    // The building first, then the floor: retLookupInfo's second form.
    if (!gFacade->getLookupInfo(table, type, criteria, criteria2, QString(), true, false))
        return;
    // The table is held by column: entry 0 is the column of codes, and its length is the number of
    // rows.
    const int count = table.isEmpty() ? 0 : int(table.at(0).size());
    // Cutting back to the caption row drops the list of the box that had the focus before.
    vsfSearchList_->setRows(1);
    if (count == 0) {
        // An empty result leaves one blank caption cell and no data row for Pick to take.
        vsfSearchList_->setCols(1);
        vsfSearchList_->setTextMatrix(0, 0, QString());
        return;
    }
    vsfSearchList_->setCols(int(table.size()));
    // The code first, then its description, then what it belongs to.
    const QString owner = type == QLatin1String("Floor")  ? QStringLiteral("Building")
                          : type == QLatin1String("Room") ? QStringLiteral("Floor")
                                                          : QString();
    const QStringList captions{type, QStringLiteral("Description"), owner};
    for (int c = 0; c < vsfSearchList_->cols(); ++c) {
        // Codes are texts, however many digits they hold.
        vsfSearchList_->setColAlignment(c, DataGrid::Align::Left);
        // A column beyond the three captions gets a blank one, because value() returns an empty
        // text past the end.
        vsfSearchList_->setTextMatrix(0, c, captions.value(c));
    }
    vsfSearchList_->setRows(count + 1);
    // Row 0 holds the captions, so entry r goes to grid row r + 1: five codes fill rows 1 to 5.
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < int(table.size()); ++c)
            vsfSearchList_->setTextMatrix(r + 1, c, table.at(c).value(r));
    vsfSearchList_->widenToFit(0, vsfSearchList_->cols() - 1, 100);
}

void frmLocation::Pick() {
    const int row = vsfSearchList_->row();
    // Row 0 is the caption row, and a null target means that no box has had the focus yet.
    if (row < 1 || !target_)
        return;
    QLineEdit* picked = target_;
    // A changed code also clears the boxes below it, so the next list is read without leftovers
    // from the earlier choice.
    picked->setText(vsfSearchList_->textMatrix(row, 0));
    QLineEdit* next = picked == txtBuilding_ ? txtFloor_ : picked == txtFloor_ ? txtRoom_ : nullptr;
    if (!next)
        return;
    next->setFocus();
    // Where no focus event comes (the window not active), the next box's
    // list is read all the same.
    if (target_ != next)
        BoxFocused(next);
}

} // namespace tandrel

/*
 * A modal dialog in which a user picks one of the locations open to them, either for the running
 * program or as the stored default. loadRows fills rows_, which is held column by column: the
 * first index is the column, the second the list row. The list's text, the default label and both
 * choices read from it, so the list's item count has to follow it. Select writes the global
 * location and closes, while SetAsDefault saves, reads the rows again and leaves the dialog open.
 */
#include "frmSetLoc.h"

#include "clsAppLocation.h"
#include "modTANDREL.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/VirtualList.h"
#include "common/clsTandrel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tandrel {

frmSetLoc::frmSetLoc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetLoc"));
    setWindowTitle(QStringLiteral("Set Default Location"));
    setModal(true);
    Label1_ = new QLabel(QStringLiteral("Available Locations:"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    lstMajorLoc_ = new VirtualList(this);
    lstMajorLoc_->setObjectName(QStringLiteral("lstMajorLoc"));
    // Must be the same character that rowText puts between its two parts.
    lstMajorLoc_->setSeparator(QStringLiteral("\t"));
    lstMajorLoc_->setColumnWidths(QStringLiteral("10;50"));
    // The list asks for its texts through this callback instead of keeping them, so it shows
    // whatever rows_ holds at that time.
    lstMajorLoc_->setTextProvider([this](int row) { return rowText(row); });
    lblDefaultLocation_ = new QLabel(QStringLiteral("(no default location)"), this);
    lblDefaultLocation_->setObjectName(QStringLiteral("lblDefaultLocation"));
    auto* defaultCaption = new QLabel(QStringLiteral("Default location:"), this);
    cmdSelect_ = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect_->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect_->setDefault(true);
    cmdDefault_ = new QPushButton(QStringLiteral("Set as default"), this);
    cmdDefault_->setObjectName(QStringLiteral("cmdDefault"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1_, 0, 0, 1, 2);
    layout->addWidget(lstMajorLoc_, 1, 0, 1, 2);
    layout->addWidget(defaultCaption, 2, 0);
    layout->addWidget(lblDefaultLocation_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect_);
    buttons->addWidget(cmdDefault_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons, 3, 0, 1, 2);
    resize(460, 320);

    connect(cmdSelect_, &QPushButton::clicked, this, &frmSetLoc::Select);
    connect(cmdDefault_, &QPushButton::clicked, this, &frmSetLoc::SetAsDefault);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmSetLoc::Cancel);
    connect(lstMajorLoc_, &VirtualList::itemActivated, this, [this](int) { Select(); });
}

// For a row outside the table, or a table with fewer than two columns, the text is empty. With
// columns {"A1", "B2"} and {"North", "South"}, row 1 gives "B2", a tab and "South".
QString frmSetLoc::rowText(int row) const {
    if (row < 0 || rows_.size() < 2 || row >= rows_.at(0).size())
        return {};
    return rows_.at(0).at(row) + QLatin1Char('\t') + rows_.at(1).at(row);
}

QString frmSetLoc::defaultLocationText() const { return lblDefaultLocation_->text(); }

void frmSetLoc::loadRows(int appUserId) {
    // Kept for SetAsDefault, which saves for this user and loads again.
    appUserId_ = appUserId;
    rows_.clear();
    // Reset before the search below, so that a default from an earlier load does not stay when no
    // row is marked now.
    lblDefaultLocation_->setText(QStringLiteral("(no default location)"));
    gFacade->getLookupInfo(rows_, QStringLiteral("selectedlocations"), QString::number(appUserId), QString(), QString(),
                           true, true);
    // A lookup that returned no columns counts as zero rows; asking for column 0 would fail there.
    const int count = rows_.isEmpty() ? 0 : int(rows_.at(0).size());
    lstMajorLoc_->setItemCount(count);
    if (rows_.size() >= 3) {
        for (int r = 0; r < count; ++r) {
            bool ok = false;
            // Column 2 marks the default. The text is compared as a number, so "1" and " 1.0 "
            // both match, and the first marked row wins.
            if (rows_.at(2).at(r).trimmed().toDouble(&ok) == 1 && ok) {
                lblDefaultLocation_->setText(rows_.at(1).at(r));
                break;
            }
        }
    }
    lstMajorLoc_->refresh();
}

// Blocks until the dialog closes. The rows are loaded first, so the list is filled when it
// appears.
void frmSetLoc::Display(int appUserId) {
    loadRows(appUserId);
    exec();
}

// Turns the dialog into one that just sets the default. All of this must precede Display, which
// does not return while the dialog is open.
void frmSetLoc::DisplayDefaultChoice(int appUserId) {
    cmdSelect_->hide();
    cmdDefault_->setDefault(true);
    cmdCancel_->setText(QStringLiteral("&Close"));
    // Without this, activating a row would also run Select, which changes the current location and
    // closes the dialog.
    disconnect(lstMajorLoc_, &VirtualList::itemActivated, this, nullptr);
    connect(lstMajorLoc_, &VirtualList::itemActivated, this, [this](int) { SetAsDefault(); });
    Display(appUserId);
}

void frmSetLoc::Select() {
    const int row = lstMajorLoc_->selectedIndex();
    if (row < 0) {
        MsgBox(QStringLiteral("Select a location to proceed."), MsgButtons::Ok, MsgIcon::Information, kProgramName);
        return;
    }
    // The globals are set before the dialog closes, so a caller continuing after Display finds the
    // new location in place.
    gMajorLocID = rows_.at(0).at(row);
    gMajorLocName = rows_.at(1).at(row);
    selected_ = true;
    hide();
    done(QDialog::Accepted);
}

void frmSetLoc::SetAsDefault() {
    const int row = lstMajorLoc_->selectedIndex();
    if (row < 0) {
        MsgBox(QStringLiteral("Select a location to proceed."), MsgButtons::Ok, MsgIcon::Information, kProgramName);
        return;
    }
    // Placed after the early return, so that each override is matched by the restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clsAppLocation location;
    location.AppUserID = appUserId_;
    location.MajorlocID = rows_.at(0).at(row);
    location.DefaultLocation = 1;
    location.SettingOwnLocation = true;
    // The token read with the row: a change made meanwhile is refused.
    location.LastUpdateDate = rows_.size() > 3 ? rows_.at(3).at(row) : QString();
    bool showErrors = false;
    location.Save(showErrors);
    // The marking changes the user's other rows too, and a refusal means the
    // rows were old: either way the dialog reads them again, and the label
    // shows the default the database holds.
    loadRows(appUserId_);
    // Finds the location by its id, since the new rows may come in another order. If it is gone,
    // indexOf gives -1.
    if (!rows_.isEmpty())
        lstMajorLoc_->setSelectedIndex(int(rows_.at(0).indexOf(location.MajorlocID)));
    QApplication::restoreOverrideCursor();
}

// Leaves the global location as it was. In the default-only form this is the Close button, and a
// default already saved stays saved.
void frmSetLoc::Cancel() {
    selected_ = false;
    hide();
    done(QDialog::Rejected);
}

} // namespace tandrel

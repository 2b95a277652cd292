#include "frmReportCategory.h"

#include "reports/clsReportCategory.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace tandrel {

namespace {

const QString kFormName = QStringLiteral("frmReportCategory");

constexpr ControlState kEditable{Tri::Keep, Tri::On};
constexpr ControlState kLocked{Tri::Keep, Tri::Off};

const clsTandrel& facade() {
    static const clsTandrel local;
    return gFacade ? *gFacade : local;
}

std::unique_ptr<clsReportCategory> newCategory() {
    std::unique_ptr<clsReportCategory> category = facade().getReportCategory();
    return category ? std::move(category) : std::make_unique<clsReportCategory>();
}

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// The commands that change categories ask for their own button, whichever
// control has the focus when a function key starts them.
bool permitted(const QPushButton* button) { return HasPermission(kFormName + QLatin1Char('.') + button->objectName()); }

} // namespace

frmReportCategory::frmReportCategory(QWidget* parent) : QDialog(parent) {
    WaitCursor busy;
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Report Category"));
    setModal(true);

    flxReports_ = new DataGrid(this);
    flxReports_->setObjectName(QStringLiteral("flxReports"));
    txtDescription_ = new QLineEdit(this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    auto* lblDescription = new QLabel(QStringLiteral("Description:"), this);
    lblDescription->setBuddy(txtDescription_);

    cmdSearch_ = new QPushButton(this);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch_->setIcon(imgMain().icon(QStringLiteral("find")));
    cmdSearch_->setToolTip(QStringLiteral("Search"));
    auto makeButton = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    cmdSearch_->setAutoDefault(false);
    cmdNew_ = makeButton("cmdNew", "&New");
    cmdApply_ = makeButton("cmdApply", "&Apply");
    cmdCancel_ = makeButton("cmdCancel", "&Cancel");
    cmdDelete_ = makeButton("cmdDelete", "&Delete");

    auto* buttons = new QGridLayout;
    int line = 0;
    for (auto [button, key] : {std::pair{cmdDelete_, "F2"}, std::pair{cmdApply_, "F3"}, std::pair{cmdCancel_, "F4"},
                               std::pair{cmdNew_, "F5"}}) {
        auto* label = new QLabel(QString::fromLatin1(key), this);
        label->setObjectName(QStringLiteral("lblKey%1").arg(QString::fromLatin1(key)));
        buttons->addWidget(label, line, 0);
        buttons->addWidget(button, line, 1);
        ++line;
    }
    buttons->setRowStretch(line, 1);

    auto* search = new QHBoxLayout;
    search->addStretch(1);
    search->addWidget(cmdSearch_);
    auto* left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(flxReports_, 1);
    auto* description = new QHBoxLayout;
    description->addWidget(lblDescription);
    description->addWidget(txtDescription_, 1);
    left->addLayout(description);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(cmdSearch_, &QPushButton::clicked, this, &frmReportCategory::cmdSearch_Click);
    connect(cmdNew_, &QPushButton::clicked, this, &frmReportCategory::cmdNew_Click);
    connect(cmdApply_, &QPushButton::clicked, this, &frmReportCategory::cmdApply_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmReportCategory::cmdCancel_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmReportCategory::cmdDelete_Click);
    connect(flxReports_, &DataGrid::click, this, &frmReportCategory::flxReports_Click);
    connect(txtDescription_, &QLineEdit::textChanged, this, &frmReportCategory::txtDescription_Change);

    // The dialog sees its function keys before its controls; each presses
    // its button only while that is enabled.
    keys_ = new KeyPreview(this);
    keys_->setKeys({{Qt::Key_F2, cmdDelete_, {}, false},
                    {Qt::Key_F3, cmdApply_, {}, false},
                    {Qt::Key_F4, cmdCancel_, {}, false},
                    {Qt::Key_F5, cmdNew_, {}, false}});

    Timer1_ = new StateTimer(this, QStringLiteral("Timer1"), 250);
    Timer1_->setModeRules({
        ModeRule{{txtDescription_}, {{kLoaded, kEditable}, {kAdding, kEditable}, {kNoneLoaded, kLocked}}},
        ModeRule{{flxReports_}, {{kLoaded, kEnable}, {kAdding, kDisable}, {kNoneLoaded, kEnable}}},
        ModeRule{{cmdDelete_}, {{kLoaded, kEnable}, {kAdding, kDisable}, {kNoneLoaded, kDisable}}},
        ModeRule{{cmdNew_}, {{kLoaded, kEnable}, {kAdding, kDisable}, {kNoneLoaded, kEnable}}},
    });
    Timer1_->setChangedRules({
        ChangedRule{{cmdDelete_}, kDisable, kDisable, {{kLoaded, kEnable}}},
        ChangedRule{{cmdNew_}, kDisable, kDisable, {{kLoaded, kEnable}, {kNoneLoaded, kEnable}}},
        ChangedRule{{cmdApply_}, kEnable, kDisable, {}},
    });
    Timer1_->setSource([this] { return mode_; }, [this] { return changed_; });

    // Opening: nothing loaded, an empty category, the list empty until the
    // user searches.
    changed_ = false;
    mode_ = kNoneLoaded;
    current_ = newCategory();
    SetupGrid();
    setWindowIcon(ImageList1().icon(QStringLiteral("reports")));
    gDefaultIconPending = false;
    Timer1_->tick();
    Timer1_->start();
    resize(460, 320);
}

frmReportCategory::~frmReportCategory() = default;

void frmReportCategory::SetupGrid() {
    flxReports_->setRows(1);
    flxReports_->setFixedRows(1);
    flxReports_->setFixedCols(0);
    flxReports_->setCols(2);
    flxReports_->setFormatString(QStringLiteral("|<Description"));
    flxReports_->setColHidden(0, true);
    flxReports_->setColWidth(1, 4800);
    flxReports_->setSelectionMode(DataGrid::SelectionMode::ByRow);
}

MsgResult frmReportCategory::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void frmReportCategory::txtDescription_Change() {
    if (mode_ != kLoading)
        changed_ = true;
}

void frmReportCategory::cmdSearch_Click() {
    try {
        if (ConfirmDiscardChanges() != MsgResult::Yes)
            return;
        // Emptying the box is no edit.
        mode_ = kLoading;
        txtDescription_->clear();
        mode_ = kNoneLoaded;
        changed_ = false;
        flxReports_->setRows(1);
        previousRow_ = -2;
        WaitCursor busy;
        list_ = facade().getReportCategoryList(true);
        for (const QString& item : list_)
            flxReports_->addItem(item);
        if (flxReports_->rows() > flxReports_->fixedRows()) {
            flxReports_->setRow(1);
            flxReports_->setCol(1);
            flxReports_Click();
        }
        if (gMaxRowCount > 0 && list_.Count() >= gMaxRowCount) {
            busy.release();
            MsgBox(QStringLiteral("Maximum record count of ") + QString::number(gMaxRowCount) +
                       QStringLiteral(" exceeded.  Please refine your search criteria to see additional records"),
                   MsgButtons::Ok, MsgIcon::Information);
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportCategory::flxReports_Click() {
    try {
        currentRow_ = flxReports_->row();
        if (currentRow_ < flxReports_->fixedRows())
            return;
        if (currentRow_ == previousRow_)
            return;
        if (ConfirmDiscardChanges() != MsgResult::Yes) {
            flxReports_->setRow(previousRow_ >= flxReports_->fixedRows() ? previousRow_ : 0);
            return;
        }
        WaitCursor busy;
        mode_ = kLoading;
        txtDescription_->clear();
        auto category = newCategory();
        bool number = false;
        const int id = flxReports_->textMatrix(currentRow_, 0).trimmed().toInt(&number);
        if (!number || id < 0 || id > 255) {
            current_.reset();
            return;
        }
        category->CategoryID = quint8(id);
        if (!category->Load()) {
            current_.reset();
            return;
        }
        if (category->LastUpdateDate.isEmpty()) {
            // Deleted by someone else since the list was read: nothing is
            // loaded, rather than an empty category that no write could reach.
            current_.reset();
            changed_ = false;
            mode_ = kNoneLoaded;
            return;
        }
        current_ = std::move(category);
        txtDescription_->setText(current_->Description);
        changed_ = false;
        previousRow_ = currentRow_;
        mode_ = kLoaded;
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportCategory::cmdNew_Click() {
    if (!permitted(cmdNew_))
        return;
    mode_ = kLoading;
    txtDescription_->clear();
    txtDescription_->setEnabled(true);
    txtDescription_->setReadOnly(false);
    txtDescription_->setFocus();
    changed_ = false;
    mode_ = kAdding;
}

void frmReportCategory::cmdApply_Click() {
    if (!permitted(cmdApply_))
        return;
    changed_ = !ApplyStep();
}

bool frmReportCategory::ApplyStep() {
    try {
        if (mode_ == kLoaded && changed_) {
            if (!current_)
                return true;
            WaitCursor busy;
            current_->Description = txtDescription_->text();
            return current_->Save();
        }
        if (mode_ == kAdding && changed_) {
            WaitCursor busy;
            auto category = newCategory();
            category->Description = txtDescription_->text();
            if (!category->Add())
                return false;
            const QString key = QString::number(category->CategoryID);
            const QString item = key + QLatin1Char('\t') + category->Description;
            TextCollection list;
            list.Add(item, key);
            for (int i = 1; i <= list_.Count(); ++i)
                list.Add(list_.Item(i), list_.Key(i));
            list_ = std::move(list);
            flxReports_->addItem(item, 1);
            current_ = std::move(category);
            flxReports_->setRow(1);
            previousRow_ = 1;
            changed_ = false;
            mode_ = kLoaded;
            return true;
        }
        if (mode_ == kDeleting) {
            if (!current_)
                return true;
            WaitCursor busy;
            if (!current_->Delete()) {
                mode_ = kLoaded;
                return false;
            }
            list_.Remove(QString::number(current_->CategoryID));
            const int row = flxReports_->row();
            if (row >= flxReports_->fixedRows())
                flxReports_->removeItem(row);
            mode_ = kLoading;
            txtDescription_->clear();
            changed_ = false;
            mode_ = kNoneLoaded;
            previousRow_ = -2;
            return true;
        }
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

void frmReportCategory::cmdDelete_Click() {
    if (!permitted(cmdDelete_))
        return;
    // Only a category that was read carries the token a delete needs.
    if (!current_ || current_->LastUpdateDate.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    changed_ = true;
    mode_ = kDeleting;
    if (ApplyStep()) {
        changed_ = false;
        cmdSearch_Click();
    }
}

void frmReportCategory::cmdCancel_Click() {
    try {
        if (mode_ == kLoaded && changed_) {
            if (!current_)
                return;
            WaitCursor busy;
            auto stored = newCategory();
            stored->CategoryID = current_->CategoryID;
            if (!stored->Load())
                return;
            mode_ = kLoading;
            if (stored->LastUpdateDate.isEmpty()) {
                // Deleted meanwhile: nothing is left to show.
                current_.reset();
                txtDescription_->clear();
                changed_ = false;
                mode_ = kNoneLoaded;
                return;
            }
            current_ = std::move(stored);
            txtDescription_->setText(current_->Description);
            changed_ = false;
            mode_ = kLoaded;
            return;
        }
        if (mode_ == kAdding) {
            mode_ = kLoading;
            txtDescription_->clear();
            mode_ = kNoneLoaded;
            changed_ = false;
            return;
        }
        reject();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportCategory::reject() {
    if (changed_ &&
        MsgBox(QStringLiteral("The current data has been modified.  Do you wish ") +
                   QStringLiteral("to discard your changes and exit?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) != MsgResult::Yes)
        return;
    Timer1_->stop();
    list_.Clear();
    current_.reset();
    QDialog::reject();
}

} // namespace tandrel

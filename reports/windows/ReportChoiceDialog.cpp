#include "ReportChoiceDialog.h"

#include "common/clsTandrel.h"
#include "common/FlagScope.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace tandrel {

namespace {

constexpr long kErrTypeMismatch = 13;

const QString kNew = QStringLiteral("new");
const QString kSave = QStringLiteral("save");

// The choices' rows are "report id<TAB>text shown": the id is the value and
// is not shown. A TAB cannot come from a description typed in a text box,
// where a ";" can.
const QString kSeparator = QStringLiteral("\t");

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

} // namespace

ReportChoiceDialog::ReportChoiceDialog(const QString& name, const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(title);
    setWindowIcon(DefaultChildIcon());
    setModal(true);

    tlbLinked_ = new KeyedToolBar(this);
    tlbLinked_->setObjectName(QStringLiteral("tlbLinked"));
    tlbLinked_->addButton({kNew, QStringLiteral("F2"), QStringLiteral("New")});
    tlbLinked_->addButton({kSave, QStringLiteral("F3"), QStringLiteral("Save")});
    tlbLinked_->attachImages(imgMain());
    // Nothing to save until a report has been chosen.
    tlbLinked_->setButtonEnabled(kSave, false);

    lblReport_ = new QLabel(QStringLiteral("Report:"), this);
    lblReport_->setObjectName(QStringLiteral("lblReport"));
    cboReport_ = new CodeCombo(this);
    cboReport_->setObjectName(QStringLiteral("cboReport"));
    cboReport_->setColumnSeparator(kSeparator);
    cboReport_->setValueColumn(0);
    cboReport_->setColumnWidths(QStringLiteral("0"));
    cboReport_->setMinimumWidth(320);
    lblReport_->setBuddy(cboReport_);

    auto* row = new QHBoxLayout;
    row->addWidget(lblReport_);
    row->addWidget(cboReport_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbLinked_);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(tlbLinked_, &KeyedToolBar::buttonClick, this, &ReportChoiceDialog::RunCommand);
    connect(cboReport_, &CodeCombo::changed, this, &ReportChoiceDialog::cboReport_Change);

    // The window sees F2 and F3 before the combo does; each acts only while
    // its button is enabled, and presses it.
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setKeys({{Qt::Key_F2, tlbLinked_->button(kNew)}, {Qt::Key_F3, tlbLinked_->button(kSave)}});

    tmrLinked_ = new StateTimer(this, QStringLiteral("tmrLinked"), 250);
    tmrLinked_->setModeRules({
        ModeRule{{cboReport_}, {{kModeSaved, kDisable}, {kModeNew, kEnable}}},
        ModeRule{{tlbLinked_->button(kSave)}, {{kModeSaved, kDisable}, {kModeNew, kDisable}}},
    });
    tmrLinked_->setChangedRules({
        ChangedRule{{tlbLinked_->button(kSave)}, kEnable, kDisable, {}},
        ChangedRule{{tlbLinked_->button(kNew)}, kDisable, kEnable, {}},
    });
    tmrLinked_->setSource([this] { return mode_; }, [this] { return changed_; });

    adjustSize();
}

ReportChoiceDialog::~ReportChoiceDialog() = default;

void ReportChoiceDialog::RunModal() {
    exec();
    tmrLinked_->stop();
}

void ReportChoiceDialog::LoadChoices() {
    WaitCursor busy;
    setWindowIcon(DefaultChildIcon());
    mode_ = kModeNone;
    changed_ = false;
    // The first tick applies the mode, whatever it is.
    tmrLinked_->reset(-2, false);
    FillReports();
    NewChoice();
    tmrLinked_->start();
}

void ReportChoiceDialog::FillReports() {
    try {
        FlagScope loading(loading_);
        cboReport_->clear();
        cboReport_->setColumnSeparator(kSeparator);
        cboReport_->setValueColumn(0);
        cboReport_->setColumnWidths(QStringLiteral("0"));
        const clsTandrel local;
        const clsTandrel& facade = gFacade ? *gFacade : local;
        clsTandrel::TextArray rows;
        if (facade.getLookupInfo(rows, choiceLookup(), choiceKey(), {}, {}, true, true) && !rows.isEmpty()) {
            const QStringList& ids = rows.at(0);
            const QStringList texts = rows.value(1);
            for (int i = 0; i < ids.size(); ++i)
                cboReport_->addItem(ids.at(i) + kSeparator + texts.value(i));
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void ReportChoiceDialog::RunCommand(const QString& buttonKey) {
    if (buttonKey == kNew)
        NewChoice();
    else if (buttonKey == kSave)
        SaveChoice();
}

MsgResult ReportChoiceDialog::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void ReportChoiceDialog::NewChoice() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    {
        FlagScope loading(loading_);
        cboReport_->setListIndex(-1);
    }
    mode_ = kModeNew;
    changed_ = false;
    WaitCursor busy;
    cboReport_->setEnabled(true);
    cboReport_->setFocus();
}

void ReportChoiceDialog::cboReport_Change() {
    if (!loading_ && mode_ == kModeNew)
        changed_ = true;
}

bool ReportChoiceDialog::SaveChoice() {
    if (!changed_ || mode_ != kModeNew)
        return true;
    WaitCursor busy;
    try {
        bool number = false;
        const int reportId = cboReport_->value().trimmed().toInt(&number);
        if (!number)
            throw TandrelError(kErrTypeMismatch, objectName() + QStringLiteral(".Save"),
                               QStringLiteral("Type mismatch"));
        const bool added = AddChoice(reportId);
        busy.release();
        if (!added)
            return false;
        mode_ = kModeSaved;
        changed_ = false;
        FillReports();
        return true;
    } catch (const std::exception& e) {
        busy.release();
        showError(e);
        return false;
    }
}

void ReportChoiceDialog::reject() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    tmrLinked_->stop();
    QDialog::reject();
}

} // namespace tandrel

#include "frmAddPartsVendor.h"

#include "parts/clsPartsVendor.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kSeparator = QStringLiteral("\t");

} // namespace

frmAddPartsVendor::frmAddPartsVendor(const QString& partNo, QWidget* parent) : QDialog(parent), partNo_(partNo) {
    setObjectName(QStringLiteral("frmAddPartsVendor"));
    setWindowTitle(QStringLiteral("Add Vendor Part"));
    setModal(true);
    if (QWidget* main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    cboVendor_ = new CodeCombo(this);
    cboVendor_->setObjectName(QStringLiteral("cboVendor"));
    cboVendor_->setMinimumWidth(280);
    auto* label = new QLabel(QStringLiteral("Vendor:"), this);
    label->setBuddy(cboVendor_);
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    // Enter in the vendor list is the combo's own; it goes to OK here, the
    // dialog's default button.
    connect(cboVendor_, &CodeCombo::enterPressed, this, &frmAddPartsVendor::cmdOK_Click);
    connect(cmdOK_, &QPushButton::clicked, this, &frmAddPartsVendor::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmAddPartsVendor::cmdCancel_Click);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cboVendor_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    WaitCursor busy;
    cboVendor_->setColumnSeparator(kSeparator);
    // The name shown, the number the value.
    cboVendor_->setValueColumn(1);
    cboVendor_->setColumnWidths(QStringLiteral("40;0"));
    try {
        FillVendorCombo();
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
}

bool frmAddPartsVendor::AddVendorPart(const QString& partNo, QWidget* parent) {
    frmAddPartsVendor dialog(partNo, parent);
    dialog.exec();
    return dialog.added();
}

void frmAddPartsVendor::FillVendorCombo() {
    cboVendor_->clear();
    if (!gFacade)
        return;
    const TextCollection vendors =
        gFacade->getVendorList(QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("Y"), false, true);
    for (const QString& row : vendors) {
        const qsizetype tab = row.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        cboVendor_->addItem(row.mid(tab + 1) + kSeparator + row.left(tab));
    }
}

void frmAddPartsVendor::cmdOK_Click() {
    if (cboVendor_->listIndex() < 0) {
        MsgBox(QStringLiteral("Select a vendor from the list"), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    try {
        WaitCursor busy;
        clsPartsVendor link;
        link.PartNo = partNo_;
        link.VendorNo = cboVendor_->value();
        if (!link.Add(true))
            return;
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    added_ = true;
    accept();
}

void frmAddPartsVendor::cmdCancel_Click() {
    added_ = false;
    reject();
}

} // namespace tandrel

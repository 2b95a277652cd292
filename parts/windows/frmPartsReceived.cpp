/*
 * Builds a modal dialog that books one receipt or stock adjustment for a part and sends it to the
 * database. The caller hands over its part record through Part, then calls ReceivePart, which
 * waits until the dialog closes and tells whether a receipt was stored. The vendor list and the
 * vendor number follow each other by way of vendors_, with syncing_ keeping a change in one from
 * echoing back from the other. Apply checks the user's right, then the date, quantity and cost,
 * stores the receipt and reloads the caller's record; a refusal before that leaves the dialog open
 * with its entries.
 */
#include "frmPartsReceived.h"

#include "parts/clsParts.h"
#include "parts/clsPartsOrd.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The most one receipt may cost: what the database keeps, with room to add.
constexpr double kMostCost = 99999999999.99;

// The focus moves after the message, so the user is back on the refused field once the message is
// closed.
void refuse(QWidget* field, const QString& text) {
    MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    field->setFocus();
}

} // namespace

frmPartsReceived::frmPartsReceived(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPartsReceived"));
    setWindowTitle(QStringLiteral("Receive Parts"));
    setModal(true);
    // With no active window this is null and the dialog keeps its default icon.
    if (QWidget* main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());

    auto* details = new QGroupBox(QStringLiteral("Details"), this);
    auto line = [details](const char* name) {
        auto* edit = new FieldEdit(details);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    fldPartNo_ = line("fldPartNo");
    fldDescription_ = line("fldDescription");
    // Neither Tab nor a click reaches these two. The receipt takes its part number from
    // fldPartNo_, so read-only keeps it the one that Part put there.
    for (QLineEdit* shownOnly : {fldPartNo_, fldDescription_}) {
        shownOnly->setReadOnly(true);
        shownOnly->setFocusPolicy(Qt::NoFocus);
    }
    fldReceiveDate_ = new DatePicker(details);
    fldReceiveDate_->setObjectName(QStringLiteral("fldReceiveDate"));
    cmbVendors_ = new CodeCombo(details);
    cmbVendors_->setObjectName(QStringLiteral("cmbVendors"));
    cmbVendors_->setColumnSeparator(QString());
    fldVendorNo_ = line("fldVendorNo");
    // A click enters this field but Tab passes it by, which is why the tab chain below runs from
    // the vendor list straight to the vendor's part number.
    fldVendorNo_->setFocusPolicy(Qt::ClickFocus);
    fldVendorPartNo_ = line("fldVendorPartNo");
    fldOrderNum_ = line("fldOrderNum");
    fldQtyReceived_ = line("fldQtyReceived");
    fldCost_ = new NumberEdit(NumberEdit::Kind::Currency, details);
    fldCost_->setObjectName(QStringLiteral("fldCost"));
    fldCost_->setDisplayFormat(QStringLiteral(" $0.00"));
    // FieldsCanBeSent tests the cost against this range and spells the limits out in its message,
    // so a new limit must be changed in both places.
    fldCost_->setRange(0, kMostCost);
    chkAdjustment_ = new QCheckBox(QStringLiteral("Adjustment"), details);
    chkAdjustment_->setObjectName(QStringLiteral("chkAdjustment"));

    auto* form = new QFormLayout(details);
    form->addRow(QStringLiteral("Part No.:"), fldPartNo_);
    form->addRow(QStringLiteral("Description:"), fldDescription_);
    form->addRow(QStringLiteral("Receive Date:"), fldReceiveDate_);
    form->addRow(QStringLiteral("Vendor:"), cmbVendors_);
    form->addRow(QStringLiteral("Vendor No:"), fldVendorNo_);
    form->addRow(QStringLiteral("Vendor Part No:"), fldVendorPartNo_);
    form->addRow(QStringLiteral("Order No.:"), fldOrderNum_);
    form->addRow(QStringLiteral("Qty Rec'd:"), fldQtyReceived_);
    form->addRow(QStringLiteral("Qty Cost: "), fldCost_);
    form->addRow(QString(), chkAdjustment_);
    // Wide enough for a part's description and a vendor's name to show
    // whole, as the parts screen shows them.
    const int fieldWidth = fontMetrics().averageCharWidth() * 40;
    for (QWidget* wide : std::initializer_list<QWidget*>{fldDescription_, cmbVendors_})
        wide->setMinimumWidth(fieldWidth);

    cmdApply_ = new QPushButton(QStringLiteral("&Apply"), this);
    // This name and the dialog's own form the right cmdApply_Click asks for,
    // frmPartsReceived.cmdApply; renaming either one asks for a different right.
    cmdApply_->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter applies nothing: there is no default button.
    for (QPushButton* b : {cmdApply_, cmdCancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addLayout(buttons);

    setTabOrder(fldReceiveDate_, cmbVendors_);
    setTabOrder(cmbVendors_, fldVendorPartNo_);
    setTabOrder(fldVendorPartNo_, fldOrderNum_);
    setTabOrder(fldOrderNum_, fldQtyReceived_);
    setTabOrder(fldQtyReceived_, fldCost_);
    setTabOrder(fldCost_, chkAdjustment_);
    setTabOrder(chkAdjustment_, cmdApply_);
    setTabOrder(cmdApply_, cmdCancel_);

    connect(cmdApply_, &QPushButton::clicked, this, &frmPartsReceived::cmdApply_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmPartsReceived::cmdCancel_Click);
    connect(cmbVendors_, &CodeCombo::picked, this, &frmPartsReceived::VendorChosen);
    connect(cmbVendors_, &CodeCombo::dropDownOpening, this, &frmPartsReceived::FillReceiveVendors);
    connect(fldVendorNo_, &QLineEdit::textChanged, this, &frmPartsReceived::VendorNoTyped);

    fldReceiveDate_->setToday();
    fldQtyReceived_->setText(QStringLiteral("0"));
    fldCost_->setValue(0);
    FillReceiveVendors();
}

// Keeps the caller's pointer without owning it: the record must live until the dialog is done, as
// cmdApply_Click reloads it. With null the fields keep what they showed. Vendor, order number,
// quantity and cost are not reset here, so a dialog used for a second part still holds the earlier
// entries.
void frmPartsReceived::Part(clsParts* part) {
    part_ = part;
    if (!part_)
        return;
    fldPartNo_->setText(part_->PartNo);
    fldDescription_->setText(part_->Description);
    // A description longer than the field shows from its start.
    fldDescription_->setCursorPosition(0);
    fldVendorPartNo_->setText(part_->PartNo);
    fldReceiveDate_->setToday();
}

// Cleared first so that the answer is about this showing alone; a dialog closed with Esc answers
// false, since only a stored receipt sets the flag.
bool frmPartsReceived::ReceivePart() {
    received_ = false;
    exec();
    return received_;
}

// Runs from the constructor and again each time the list is about to open, so the choice is fresh.
// syncing_ is held throughout, or emptying and refilling the list could reach VendorChosen and
// overwrite the vendor number.
void frmPartsReceived::FillReceiveVendors() {
    // Must be read before clear() empties the list. With no row selected there is nothing to carry
    // over.
    const QString chosen = cmbVendors_->listIndex() >= 0 ? cmbVendors_->text() : QString();
    syncing_ = true;
    cmbVendors_->clear();
    vendors_ = gFacade
                   ? gFacade->getVendorList(QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("Y"), false, true)
                   : TextCollection();
    // The list shows a row from its second field on: "V12 TAB Acme" appears as "Acme", while V12
    // stays in vendors_ for the lookups.
    for (const QString& row : vendors_)
        cmbVendors_->addItem(row.section(QLatin1Char('\t'), 1));
    // A refill while the list opens keeps the vendor chosen.
    if (!chosen.isEmpty())
        cmbVendors_->setText(chosen);
    syncing_ = false;
}

void frmPartsReceived::VendorChosen() {
    if (syncing_)
        return;
    syncing_ = true;
    QString name = cmbVendors_->text();
    // Setting the text fires textChanged, and so VendorNoTyped; without the guard that would clear
    // the very choice being handled here.
    fldVendorNo_->setText(CodeFromComboSelection(vendors_, name, 1, 0));
    syncing_ = false;
}

void frmPartsReceived::VendorNoTyped() {
    if (syncing_)
        return;
    syncing_ = true;
    // Dropped before the search, so a number that matches no vendor does not leave the previous
    // vendor selected beside it.
    cmbVendors_->setListIndex(-1);
    QString typed = fldVendorNo_->text();
    if (!typed.trimmed().isEmpty())
        SelectComboByTypedCode(*cmbVendors_, vendors_, 1, typed);
    syncing_ = false;
}

// Checks in the order date, quantity, cost and stops at the first refusal, so the user gets one
// message at a time. The two outputs are written only when all three pass.
bool frmPartsReceived::FieldsCanBeSent(short& quantity, double& cost) {
    if (fldReceiveDate_->isMistyped()) {
        refuse(fldReceiveDate_, QStringLiteral("Receive Date must be a date, mm/dd/yyyy."));
        return false;
    }
    const QString typed = fldQtyReceived_->text().trimmed();
    // Six digits at most keep toInt from overflowing; the range test then keeps the value within a
    // short. "40000" fits the pattern but is refused by the range, "1234567" fails the pattern,
    // and "-5" passes both.
    bool whole = QRegularExpression(QStringLiteral("^[+-]?[0-9]{1,6}$")).match(typed).hasMatch();
    const int number = whole ? typed.toInt() : 0;
    if (!whole || number < -32768 || number > 32767) {
        refuse(fldQtyReceived_, QStringLiteral("Qty Rec'd must be a whole number from -32768 to 32767."));
        return false;
    }
    if (fldCost_->isEmpty() || !fldCost_->inRange()) {
        refuse(fldCost_, QStringLiteral("Qty Cost must be an amount of money from $0.00 to $99,999,999,999.99."));
        return false;
    }
    quantity = short(number);
    cost = fldCost_->value();
    return true;
}

void frmPartsReceived::cmdApply_Click() {
    // The button's own right, whatever had the focus.
    if (!HasPermission(objectName() + QLatin1Char('.') + cmdApply_->objectName()))
        return;
    short quantity = 0;
    double cost = 0;
    if (!FieldsCanBeSent(quantity, cost))
        return;
    WaitCursor busy;
    clsPartsOrd receipt;
    receipt.PartNo = fldPartNo_->text();
    // Capital MM is Qt's two-digit month: 5 March 2024 is sent as 03/05/2024.
    receipt.ReceiveDate = fldReceiveDate_->date().toString(QStringLiteral("MM/dd/yyyy"));
    receipt.vendorid = fldVendorNo_->text();
    receipt.ordernum = fldOrderNum_->text();
    receipt.vendorpartno = fldVendorPartNo_->text();
    receipt.qtyreceived = quantity;
    receipt.qtycost = cost;
    receipt.adjustment = chkAdjustment_->isChecked();
    // A refused receipt ends here with received_ still false and the fields untouched, so the user
    // can correct them and apply again.
    if (!receipt.Add())
        return;
    // The stock and the average cost are the database's: the caller shows
    // the part as it now stands.
    if (part_)
        part_->Load(true);
    received_ = true;
    accept();
}

void frmPartsReceived::cmdCancel_Click() {
    received_ = false;
    reject();
}

} // namespace tandrel

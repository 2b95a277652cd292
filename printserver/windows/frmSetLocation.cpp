/*
 * Builds a modal dialog in code, fills it from a clsSetting object and writes the fields back
 * there when OK is accepted. The constructor creates and wires the widgets and then calls
 * Form_Load, which needs them all to exist. The check box decides whether the printer fields show,
 * and a pick in the printer list is only copied into the three printer boxes. It is the text of
 * those boxes, not the list's choice, that cmdOK_Click stores.
 */
#include "frmSetLocation.h"

#include "printserver/clsSetting.h"
#include "printserver/PrinterCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel::spool {

namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

// The settings object is held by reference, so it must outlive the dialog.
frmSetLocation::frmSetLocation(clsSetting& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmSetLocation"));
    setWindowTitle(QStringLiteral("Set Location"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(label(QStringLiteral("Please enter the Server, Location and Work Group code for this computer."),
                           "Label1_0", this));
    auto* fields = new QGridLayout;
    txtServer_ = edit("txtServer", this);
    txtLocation_ = edit("txtLocation", this);
    txtWorkgroup_ = edit("txtWorkgroup", this);
    fields->addWidget(label(QStringLiteral("Server:"), "Label1_3", this), 0, 0);
    fields->addWidget(txtServer_, 0, 1);
    fields->addWidget(label(QStringLiteral("Location:"), "Label1_2", this), 1, 0);
    fields->addWidget(txtLocation_, 1, 1);
    fields->addWidget(label(QStringLiteral("Workgroup:"), "Label1_1", this), 2, 0);
    fields->addWidget(txtWorkgroup_, 2, 1);
    outer->addLayout(fields);

    chkUseSecondaryPrinter_ = new QCheckBox(QStringLiteral("Use Alternate Printer"), this);
    chkUseSecondaryPrinter_->setObjectName(QStringLiteral("chkUseSecondaryPrinter"));
    outer->addWidget(chkUseSecondaryPrinter_);

    auto* frame = new QGroupBox(QStringLiteral("Alternate Printer Information"), this);
    frame->setObjectName(QStringLiteral("fmePrinterInfo"));
    fmePrinterInfo_ = frame;
    auto* printer = new QGridLayout(frame);
    cboPrinters_ = new QComboBox(frame);
    cboPrinters_->setObjectName(QStringLiteral("cboPrinters"));
    lblPrinterName_ = label(QStringLiteral("Name"), "lblPrinterName", frame);
    lblPrinterDriver_ = label(QStringLiteral("Driver"), "lblPrinterDriver", frame);
    lblPrinterPort_ = label(QStringLiteral("Port"), "lblPrinterPort", frame);
    txtPrinterName_ = edit("txtPrinterName", frame);
    txtPrinterDriver_ = edit("txtPrinterDriver", frame);
    txtPrinterPort_ = edit("txtPrinterPort", frame);
    printer->addWidget(cboPrinters_, 0, 0, 1, 2);
    printer->addWidget(lblPrinterName_, 1, 0);
    printer->addWidget(txtPrinterName_, 1, 1);
    printer->addWidget(lblPrinterDriver_, 2, 0);
    printer->addWidget(txtPrinterDriver_, 2, 1);
    printer->addWidget(lblPrinterPort_, 3, 0);
    printer->addWidget(txtPrinterPort_, 3, 1);
    outer->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK_ = new QPushButton(QStringLiteral("    &OK   "), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    outer->addLayout(buttons);

    // The printer list comes last, after the buttons.
    setTabOrder(txtServer_, txtLocation_);
    // Qt places the second widget of a pair right after the first, so the pairs have to be given
    // in chain order. A new field needs both its neighbours' pairs changed.
    setTabOrder(txtLocation_, txtWorkgroup_);
    setTabOrder(txtWorkgroup_, chkUseSecondaryPrinter_);
    setTabOrder(chkUseSecondaryPrinter_, txtPrinterName_);
    setTabOrder(txtPrinterName_, txtPrinterDriver_);
    setTabOrder(txtPrinterDriver_, txtPrinterPort_);
    setTabOrder(txtPrinterPort_, cmdOK_);
    setTabOrder(cmdOK_, cmdCancel_);
    setTabOrder(cmdCancel_, cboPrinters_);

    // OK goes to cmdOK_Click and not straight to accept(), so that an empty location can keep the
    // dialog open.
    connect(cmdOK_, &QPushButton::clicked, this, &frmSetLocation::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user's action and not from setChecked(), which is why Form_Load
    // applies the visibility rule itself.
    connect(chkUseSecondaryPrinter_, &QCheckBox::clicked, this, &frmSetLocation::chkUseSecondaryPrinter_Click);
    // activated is sent only when the user picks an entry, so filling the list and resetting its
    // index in Form_Load cannot overwrite the saved printer in the boxes.
    connect(cboPrinters_, &QComboBox::activated, this, &frmSetLocation::cboPrinters_Click);
    txtLocation_->installEventFilter(this);
    txtWorkgroup_->installEventFilter(this);

    Form_Load();
}

void frmSetLocation::Form_Load() {
    // Without a parent the dialog keeps its default icon.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        setWindowIcon(main->windowIcon());
    txtLocation_->setText(settings_.DefaultLocation());
    txtWorkgroup_->setText(settings_.DefaultWorkgroup());
    // Only the exact text "1" ticks the box; "0", an empty setting or other text leaves it clear.
    chkUseSecondaryPrinter_->setChecked(settings_.UseAlternatePrinter() == QLatin1String("1"));
    chkUseSecondaryPrinter_Click();
    txtPrinterName_->setText(settings_.PrinterName());
    txtPrinterDriver_->setText(settings_.PrinterDriver());
    txtPrinterPort_->setText(settings_.PrinterPort());
    txtServer_->setText(settings_.Server());
    // The installed printers in the system's order; none chosen.
    for (const InstalledPrinter& p : Printers().installed())
        cboPrinters_->addItem(p.deviceName);
    // Adding the first entry to an empty combo box makes it current, so the index is reset here;
    // otherwise the list would show a printer that nobody chose.
    cboPrinters_->setCurrentIndex(-1);
}

// Hides the fields without clearing them: their text survives unticking and is still stored by
// cmdOK_Click. The group box itself stays visible.
void frmSetLocation::chkUseSecondaryPrinter_Click() {
    const bool on = chkUseSecondaryPrinter_->isChecked();
    // The element type is spelled out because the list mixes combo box, line edit and label
    // pointers, from which no common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{cboPrinters_, txtPrinterName_, txtPrinterDriver_, txtPrinterPort_,
                                                      lblPrinterName_, lblPrinterDriver_, lblPrinterPort_})
        w->setVisible(on);
}

void frmSetLocation::cboPrinters_Click(int index) {
    // The index is a position in the box, which Form_Load filled in the order of installed(), so
    // the two must stay in step. The check below covers -1 and a list that has become shorter.
    const QList<InstalledPrinter> printers = Printers().installed();
    if (index < 0 || index >= printers.size())
        return;
    txtPrinterName_->setText(printers.at(index).deviceName);
    txtPrinterDriver_->setText(printers.at(index).driverName);
    txtPrinterPort_->setText(printers.at(index).port);
}

void frmSetLocation::cmdOK_Click() {
    // Only the location is required; a blank server or work group is stored as it is. Blanks alone
    // count as empty because the text is trimmed first.
    if (txtLocation_->text().trimmed().isEmpty()) {
        txtLocation_->setFocus();
        return;
    }
    // Trimmed and in capitals: " ab1 " is stored as "AB1".
    settings_.setDefaultLocation(txtLocation_->text().trimmed().toUpper());
    settings_.setDefaultWorkgroup(txtWorkgroup_->text().trimmed().toUpper());
    settings_.setUseAlternatePrinter(chkUseSecondaryPrinter_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The printer texts keep their letter case and are stored even when the alternate printer is
    // switched off.
    settings_.setPrinterDriver(txtPrinterDriver_->text().trimmed());
    settings_.setPrinterName(txtPrinterName_->text().trimmed());
    settings_.setPrinterPort(txtPrinterPort_->text().trimmed());
    // A host name is stored in capitals; the folder of a server's socket
    // keeps its case, since folder names here tell the cases apart.
    const QString server = txtServer_->text().trimmed();
    // For example "dbhost" becomes "DBHOST", while "/tmp/Spool" stays as typed.
    settings_.setServer(server.startsWith(QLatin1Char('/')) ? server : server.toUpper());
    accept();
    // accept() has hidden the dialog; handling the pending events now lets the windows behind it
    // repaint before the caller goes on.
    QCoreApplication::processEvents();
}

bool frmSetLocation::eventFilter(QObject* watched, QEvent* event) {
    // Entering the location or the work group selects its whole text.
    if (event->type() == QEvent::FocusIn && (watched == txtLocation_ || watched == txtWorkgroup_)) {
        // The cast holds because the condition above admits only the two line edits.
        auto* box = static_cast<QLineEdit*>(watched);
        // The zero delay runs this once the current event is done. A mouse click that brought the
        // focus would otherwise set the cursor afterwards and undo the selection. With box as
        // context, the call is dropped if the line edit is destroyed first.
        QTimer::singleShot(0, box, [box] {
            box->setCursorPosition(0);
            box->selectAll();
        });
    }
    // The event is passed on, so the line edit still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

} // namespace tandrel::spool

#include "frmUserSetting.h"

#include "modTANDREL.h"

#include "common/Globals.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modIni.h"

#include <optional>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kUserSection = QStringLiteral("User Settings");
const QString kBypassKey = QStringLiteral("Bypass Confirmation Messages");
const QString kPrinterSection = QStringLiteral("Printer Configuration");
const QString kPrinterKey = QStringLiteral("Find Active Printer");

// The value of a text that reads as a number (a sign, digits, a decimal
// point and an exponent, blanks around it allowed); none for any other text.
std::optional<double> numberValue(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

} // namespace

frmUserSetting::frmUserSetting() : ChildForm(QStringLiteral("frmUserSetting")) {
    setWindowTitle(QStringLiteral("User Settings"));

    Frame1_ = new QGroupBox(QStringLiteral("User Settings"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    chkBypassConfMsg_ = new QCheckBox(QStringLiteral("Bypass Confirmation Messages"), Frame1_);
    chkBypassConfMsg_->setObjectName(QStringLiteral("chkBypassConfMsg"));
    (new QVBoxLayout(Frame1_))->addWidget(chkBypassConfMsg_);

    Frame2_ = new QGroupBox(QStringLiteral("Global Settings"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    chkFindActivePrinter_ = new QCheckBox(QStringLiteral("Find Active Printer"), Frame2_);
    chkFindActivePrinter_->setObjectName(QStringLiteral("chkFindActivePrinter"));
    (new QVBoxLayout(Frame2_))->addWidget(chkFindActivePrinter_);

    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1_);
    layout->addWidget(Frame2_);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(320);

    // Each box is stored the moment it changes; a failed write leaves the
    // file as it was and is not reported.
    connect(chkBypassConfMsg_, &QCheckBox::toggled, this, [](bool on) {
        WriteIni(kUserSection, kBypassKey, on ? QStringLiteral("-1") : QStringLiteral("0"), gUserIni);
    });
    connect(chkFindActivePrinter_, &QCheckBox::toggled, this, [](bool on) {
        WriteIni(kPrinterSection, kPrinterKey, on ? QStringLiteral("1") : QStringLiteral("0"), gProgramIni);
    });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChildForm(this); });
}

void frmUserSetting::Form_Load() {
    // The boxes show what the files hold; showing them writes nothing back,
    // so a stored "1" stays "1". A step that fails leaves its box as it is.
    try {
        const std::optional<double> bypass = numberValue(ReadIni(kUserSection, kBypassKey, gUserIni));
        if (bypass) {
            const QSignalBlocker quiet(chkBypassConfMsg_);
            chkBypassConfMsg_->setChecked(*bypass != 0);
        }
    } catch (...) {
    }
    try {
        const std::optional<double> printer = numberValue(ReadIni(kPrinterSection, kPrinterKey, gProgramIni));
        const QSignalBlocker quiet(chkFindActivePrinter_);
        chkFindActivePrinter_->setChecked(printer && *printer == 1);
    } catch (...) {
    }
}

void frmUserSetting::Form_Activate() { ActivateWindowTab(windowTitle()); }

void RegisterUserSettingWindow() {
    RegisterChildForm(QStringLiteral("frmUserSetting"), [] { return new frmUserSetting; });
}

} // namespace tandrel

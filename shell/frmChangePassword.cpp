/*
 * Collects a new password typed twice and holds it until the opener asks for it. OK compares the
 * two entries and accepts the modal dialog, Cancel rejects it, and both record the outcome in the
 * flag behind Proceed(). The opener should look at that flag before it takes newPassword(),
 * because the fields keep their text after a cancel as well.
 */
#include "frmChangePassword.h"

#include "modTANDREL.h"

#include "common/PromptService.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tandrel {

frmChangePassword::frmChangePassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    const char* captions[] = {"&Old Password:", "&New Password:", "&Confirm:"};
    for (int i = 0; i < 3; ++i) {
        // The index ties caption, field and object name together: 0 is the old password, 1 the new
        // one and 2 its confirmation. The accessors and the comparison in OK() rely on this order.
        txtFields_[i] = new QLineEdit(this);
        txtFields_[i]->setObjectName(QStringLiteral("txtFields%1").arg(i));
        txtFields_[i]->setEchoMode(QLineEdit::Password);
        txtFields_[i]->setMaxLength(128);
        txtFields_[i]->installEventFilter(this);
        auto* label = new QLabel(QLatin1String(captions[i]), this);
        // The buddy makes the mnemonic in the caption work: Alt+N moves the focus to the new
        // password.
        label->setBuddy(txtFields_[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(txtFields_[i], i, 1);
    }
    // Shown for orientation only: the old password is neither known nor checked.
    txtFields_[0]->setEnabled(false);
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(cmdOK_, &QPushButton::clicked, this, &frmChangePassword::OK);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmChangePassword::Cancel);
}

QString frmChangePassword::newPassword() const { return txtFields_[1]->text(); }

void frmChangePassword::setOldPassword(const QString& text) { txtFields_[0]->setText(text); }

// A mismatch leaves the dialog open with both entries in place, so the confirmation can be typed
// again. Two empty entries are equal and pass, so newPassword() can be empty.
void frmChangePassword::OK() {
    // Letter case counts.
    if (txtFields_[1]->text() != txtFields_[2]->text()) {
        MsgBox(QStringLiteral("The confirmation password is not correct."), MsgButtons::Ok, MsgIcon::Information,
               kProgramName);
        txtFields_[2]->setFocus();
        return;
    }
    proceed_ = true;
    accept();
}

void frmChangePassword::Cancel() {
    proceed_ = false;
    reject();
}

bool frmChangePassword::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            SelectAllText(field);
    return QDialog::eventFilter(watched, event);
}

} // namespace tandrel

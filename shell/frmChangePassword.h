#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel {

// "Change Password": a new password typed twice. The old-password field only
// shows what the users window shows (never a stored password) and is not
// checked: an administrator sets the new password, and the window stores it
// with the user on Apply.
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);

    // True once OK was accepted with two equal new passwords.
    bool Proceed() const { return proceed_; }
    QString newPassword() const;
    void setOldPassword(const QString& text);

    QLineEdit* field(int index) const { return txtFields_[index]; }
    QPushButton* okButton() const { return cmdOK_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

    void OK();
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool proceed_ = false;
    QLineEdit* txtFields_[3];
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel

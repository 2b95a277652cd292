#pragma once

// The connection settings of the service-request sync program: server,
// database, login and password of the maintenance database, in section
// "Settings" of its program INI file. Every opening shows what is stored; OK
// writes the four boxes as typed, the password protected; Cancel writes
// nothing. No value is checked and no connection is tried.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel::qrt {

class frmConnection : public QDialog {
    Q_OBJECT

public:
    explicit frmConnection(QWidget* parent = nullptr);

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdOK_Click();
};

} // namespace tandrel::qrt

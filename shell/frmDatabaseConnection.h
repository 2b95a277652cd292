#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel {

// "Configure Connection Information": the data source, server and database
// the program connects to. The server can be changed; the database only when
// the login typed in the logon dialog is the administrator login of the
// program INI file. Who may change the program INI file at all is the
// installation's file permissions' business.
class frmDatabaseConnection : public QDialog {
    Q_OBJECT
public:
    frmDatabaseConnection(const QString& typedLogin, QWidget* parent = nullptr);

    void Save();  // OK
    QLineEdit* server() const { return txtServer_; }
    QLineEdit* database() const { return txtDatabase_; }
    bool databaseEditable() const;

    // Server names are upper-cased as the field is left; a socket folder
    // (a path) keeps its case, since paths here are case-sensitive.
    static QString ServerFieldText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtODBCSource_;
    QLineEdit* txtServer_;
    QLineEdit* txtDatabase_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel

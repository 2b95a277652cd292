#pragma once

#include "common/widgets/modForms.h"

#include <QHash>
#include <QStringList>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace tandrel {

class DataGrid;

// "QRT Settings": for every field of the service-request form of the current
// site, whether it is shown, whether it must be filled and its label.
class frmQRTSetting : public ChildForm {
    Q_OBJECT
public:
    frmQRTSetting();

    void Form_Load() override;

    // The steps behind the buttons, for the window and its tests.
    void OK();
    void Cancel();

    DataGrid* grid() const { return flxSettings_; }
    QString statusText() const;
    // The status texts OK showed, in order.
    const QStringList& savedStatus() const { return shownStatus_; }

private:
    void fillGrid();
    // What a row holds now, to compare with what was read.
    QString rowState(int row) const;

    DataGrid* flxSettings_;
    QProgressBar* pbProgress_;
    QStatusBar* sbProgress_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QHash<QString, QString> tokens_;  // field name -> the token read with the row
    QHash<QString, QString> read_;    // field name -> the row as it was read
    QStringList shownStatus_;
};

// "QRT Web Reports": which reports the service-request web site offers.
class frmQRTWeb : public ChildForm {
    Q_OBJECT
public:
    frmQRTWeb();

    void Form_Load() override;
    QCheckBox* box(const char* name) const;

private:
    void store(QCheckBox* box, const QString& report);
    bool loading_ = false;
};

void RegisterQRTSettingWindows();

} // namespace tandrel

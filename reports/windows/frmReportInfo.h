#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace tandrel {

// "Report Information": shows the description the report runner gives of a
// template file. The caller's sequence:
//
//     gCrystalReport->Filename = path;
//     const QString info = gCrystalReport->GetReportInfo();
//     frmReportInfo dlg(this);
//     dlg.txtInfo()->setPlainText(info);
//     dlg.exec();
class frmReportInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmReportInfo(QWidget* parent = nullptr);
    ~frmReportInfo() override;

    QPlainTextEdit* txtInfo() const { return txtInfo_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    QPlainTextEdit* txtInfo_;
    QPushButton* cmdClose_;
};

} // namespace tandrel

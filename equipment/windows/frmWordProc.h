#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace tandrel {

// The long-text editor: one plain text in a large box, ended with Done. Done
// and the close box only hide the window, so that a modal display returns
// with the text still readable; UnloadMe unloads it for good. Its caller
// (EditLongText) sets the caption and the text, shows it modally, reads the
// text back and unloads it.
class frmWordProc : public QDialog {
    Q_OBJECT
public:
    explicit frmWordProc(QWidget* parent = nullptr);
    ~frmWordProc() override;

    // The text; bWPDirty becomes whether the user changed it since it was
    // put in, and that is forgotten.
    QString getWordProcText(bool& bWPDirty);
    // The same plain text.
    QString getWordProcTextRtf() const;
    // Puts the text in without counting it as a change. The editor holds
    // plain text only: bRtfType changes nothing. The result is empty.
    QString setWordProcText(const QString& sText, bool bRtfType);
    // Unloads the window (it is deleted once control is back in the event
    // loop).
    void UnloadMe();
    // The Done button.
    void Done();

    QPlainTextEdit* rtbWP() const { return rtbWP_; }
    QPushButton* cmdDone() const { return cmdDone_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* rtbWP_;
    QPushButton* cmdDone_;
    bool dirty_ = false;
    bool loading_ = false;
    // Set by UnloadMe: the next close unloads instead of hiding.
    bool closeMark_ = false;
};

} // namespace tandrel

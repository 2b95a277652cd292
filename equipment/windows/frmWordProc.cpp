#include "frmWordProc.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

frmWordProc::frmWordProc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWordProc"));
    setModal(true);
    resize(640, 480);

    cmdDone_ = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone_->setObjectName(QStringLiteral("cmdDone"));
    // Enter in the text is a new line, never Done.
    cmdDone_->setAutoDefault(false);
    rtbWP_ = new QPlainTextEdit(this);
    rtbWP_->setObjectName(QStringLiteral("rtbWP"));
    rtbWP_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // The formatting and print buttons of the design: plain text has no use
    // for them, and they never show.
    auto* top = new QHBoxLayout;
    top->addWidget(cmdDone_);
    for (const char* name : {"cmdBold", "cmdItalic", "cmdUnderline", "cmdBullet", "Command1"}) {
        auto* unused = new QPushButton(this);
        unused->setObjectName(QLatin1String(name));
        unused->hide();
        top->addWidget(unused);
    }
    findChild<QPushButton*>(QStringLiteral("Command1"))->setText(QStringLiteral("&Print"));
    top->addStretch();

    // The text keeps a margin of 100 twips (about 7 pixels) on the left, the
    // right and the bottom, under the band of the Done button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addLayout(top);
    layout->addWidget(rtbWP_, 1);

    connect(cmdDone_, &QPushButton::clicked, this, &frmWordProc::Done);
    connect(rtbWP_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            dirty_ = true;
    });
}

frmWordProc::~frmWordProc() = default;

QString frmWordProc::getWordProcText(bool& bWPDirty) {
    bWPDirty = dirty_;
    dirty_ = false;
    return rtbWP_->toPlainText();
}

QString frmWordProc::getWordProcTextRtf() const { return rtbWP_->toPlainText(); }

QString frmWordProc::setWordProcText(const QString& sText, bool /*bRtfType*/) {
    loading_ = true;
    rtbWP_->setPlainText(sText);
    loading_ = false;
    return {};
}

void frmWordProc::UnloadMe() {
    closeMark_ = true;
    close();
    // Not at once: the caller may still be inside one of its handlers.
    deleteLater();
}

void frmWordProc::Done() {
    closeMark_ = false;
    close();
}

void frmWordProc::closeEvent(QCloseEvent* event) {
    // Hiding ends the modal display; only the caller's mark unloads.
    hide();
    if (closeMark_)
        event->accept();
    else
        event->ignore();
}

} // namespace tandrel

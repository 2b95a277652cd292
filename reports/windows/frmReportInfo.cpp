#include "frmReportInfo.h"

#include "common/widgets/ImageLists.h"
#include "common/widgets/modForms.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

frmReportInfo::frmReportInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReportInfo"));
    setWindowTitle(QStringLiteral("Report Information"));
    setModal(true);

    txtInfo_ = new QPlainTextEdit(QStringLiteral("Text1"), this);
    txtInfo_->setObjectName(QStringLiteral("txtInfo"));
    // The text describes a template; it is read, not edited.
    txtInfo_->setReadOnly(true);
    txtInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo_, 1);
    layout->addLayout(buttons);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);

    setWindowIcon(ImageList1().icon(QStringLiteral("reports")));
    gDefaultIconPending = false;
    resize(520, 400);
}

frmReportInfo::~frmReportInfo() = default;

} // namespace tandrel

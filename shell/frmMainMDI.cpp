#include "frmMainMDI.h"

#include "modTANDREL.h"

#include "common/clsTandrel.h"

#include <QMdiArea>
#include <QPointer>

namespace tandrel {

namespace {
QPointer<frmMainMDI>& theWindow() {
    static QPointer<frmMainMDI> window;
    return window;
}
} // namespace

frmMainMDI::frmMainMDI() {
    setObjectName(QStringLiteral("frmMainMDI"));
    setWindowTitle(kProductName);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdiArea_);
    resize(1024, 720);
    // Loading the window reads the global options.
    if (gFacade)
        LoadGlobalOptions();
}

frmMainMDI* frmMainMDI::instance() {
    if (!theWindow())
        theWindow() = new frmMainMDI();
    return theWindow();
}

bool frmMainMDI::exists() { return !theWindow().isNull(); }

} // namespace tandrel

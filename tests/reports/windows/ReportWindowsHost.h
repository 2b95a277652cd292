#pragma once
// The main window's client area for the report windows, offscreen: the
// report windows registered and shown in it, and on leaving every child
// window closed and the report runner gone, as closing the program leaves
// them.

#include "common/widgets/modForms.h"
#include "reports/clsCrystalReport.h"
#include "reports/windows/frmReportView.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace tandrel::test {

class ReportWindowsHost {
public:
    void open(int width, int height) {
        RegisterReportWindows();
        SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
        area.resize(width, height);
        area.show();
    }
    void close() {
        for (ChildForm* w : LoadedChildForms())
            CloseChildForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMdiHost({});
        gCrystalReport.reset();
    }

    QMdiArea area;
};

} // namespace tandrel::test

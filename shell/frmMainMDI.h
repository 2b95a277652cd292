#pragma once

#include <QMainWindow>

class QMdiArea;

namespace tandrel {

// The main window: the frame of every child window. It is made once, by the
// first logon, and lives until the program ends.
class frmMainMDI : public QMainWindow {
    Q_OBJECT
public:
    static frmMainMDI* instance();
    static bool exists();
    QMdiArea* mdiArea() const { return mdiArea_; }

private:
    frmMainMDI();
    QMdiArea* mdiArea_;
};

} // namespace tandrel

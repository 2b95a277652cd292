// Linked into the test programs that show windows: the test main then runs
// them under a widget application, with the window layer's services.

#include "common/widgets/WidgetPrompts.h"

#include <QApplication>

extern "C" QCoreApplication* tandrel_test_make_application(int& argc, char** argv) {
    auto* app = new QApplication(argc, argv);
    tandrel::InstallWidgetServices();
    return app;
}

// Tandrel32, the main desktop program. The shell registers its own windows
// with the child-window manager; each subsystem library that brings windows
// registers them here, before start-up, so that the shell knows them only by
// name.

#include "modTANDREL.h"

#include "common/widgets/WidgetPrompts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(tandrel::kProgramName);
    QApplication::setApplicationVersion(tandrel::ProgramVersion());
    tandrel::InstallWidgetServices();
    const int ended = tandrel::Main();
    if (ended >= 0)
        return ended;
    return QApplication::exec();
}

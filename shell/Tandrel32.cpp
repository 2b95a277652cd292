// Tandrel32, the main desktop program.

#include "modTANDREL.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(tandrel::kProgramName);
    QApplication::setApplicationVersion(tandrel::ProgramVersion());
    const int ended = tandrel::Main();
    if (ended >= 0)
        return ended;
    return QApplication::exec();
}

// The build's step that writes the templates of every handheld table into
// the package folder: handheld_template_writer PACKAGE_FOLDER.

#include "TableFiles.h"

#include "common/TandrelError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s PACKAGE_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        tandrel::tables::WriteTemplates(arguments.at(1));
    } catch (const tandrel::TandrelError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}

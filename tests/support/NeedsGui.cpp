// Linked into the test programs that paint (fonts, images, PDF files) but
// show no window: the test main then runs them under a plain GUI
// application, without the widget library.

#include <QGuiApplication>

extern "C" QCoreApplication* tandrel_test_make_application(int& argc, char** argv) {
    return new QGuiApplication(argc, argv);
}

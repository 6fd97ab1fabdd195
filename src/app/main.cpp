#include <QApplication>

#include "platform/Window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vidi"));
    platform::Window window;
    window.show();
    return QApplication::exec();
}

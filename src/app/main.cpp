#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include "platform/Paths.h"
#include "platform/Window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vidi"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the deal store in DIR (default: $VIDI_DATA_DIR, else the per-user "
                       "data folder)."),
        QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);
    if (parser.isSet(dataDir)) platform::Paths::setDocumentsDir(parser.value(dataDir));

    platform::Window window;
    window.show();
    return QApplication::exec();
}

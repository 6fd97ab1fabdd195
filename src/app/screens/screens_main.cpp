#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>

#include "ui/nav/ViewManager.h"
#include "app/screens/ScreenshotStage.h"
#include "app/screens/Screenshots.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "util/widgets/AlertView.h"

// vidi-screens OUTDIR: sets each scene of screenshots() on a fresh window and writes the
// window as OUTDIR/NAME.png. Runs offscreen unless QT_QPA_PLATFORM says otherwise, and
// keeps its data in a temporary folder, never in the user's.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web page scene shows a page made here, nothing fetched; the web engine's sandbox
    // does not start as root (CI), so it is off unless the caller decided.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vidi-screens"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws vidi's main screens offscreen and writes one PNG per screen."));
    parser.addHelpOption();
    const QCommandLineOption widthOption(
        QStringLiteral("width"),
        QStringLiteral("Window width in points, 320 (the default) or more."),
        QStringLiteral("POINTS"), QStringLiteral("320"));
    parser.addOption(widthOption);
    parser.addPositionalArgument(QStringLiteral("OUTDIR"),
                                 QStringLiteral("Folder for the PNG files (made if missing)."));
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.positionalArguments().size() != 1) {
        err << "usage: vidi-screens OUTDIR\n";
        return 2;
    }
    bool widthOk = false;
    const int width = parser.value(widthOption).toInt(&widthOk);
    if (!widthOk || width < 320 || width > 4096) {
        err << "vidi-screens: --width must be a whole number from 320 to 4096\n";
        return 2;
    }
    const QDir outDir(parser.positionalArguments().constFirst());
    if (!QDir().mkpath(outDir.path())) {
        err << "vidi-screens: cannot make the folder '" << outDir.path() << "'\n";
        return 1;
    }
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        err << "vidi-screens: cannot make a temporary data folder\n";
        return 1;
    }
    platform::Paths::setDocumentsDir(dataDir.path());
    // The sample deals are acknowledged already; should anything still go out, it goes to
    // a port on this machine that nothing answers, never to the real service.
    AddressRequestGenerater::setHostAddress(QStringLiteral("http://127.0.0.1:9"));
    AlertView::installAsNoticePresenter(&ViewManager::topVisibleView);

    int failures = 0;
    for (const Screenshot& shot : screenshots()) {
        const QString path = outDir.filePath(shot.name + QStringLiteral(".png"));
        ScreenshotStage stage(width);
        shot.setScene(stage);
        ScreenshotStage::settle(std::chrono::milliseconds(100));
        if (stage.grab().save(path)) {
            out << path << '\n';
        } else {
            err << "vidi-screens: cannot write '" << path << "'\n";
            ++failures;
        }
        out.flush();
    }
    return failures == 0 ? 0 : 1;
}

// vidi-skin: draws the application's images into a folder, and optionally a contact sheet.
//   vidi-skin --out DIR                 every image as DIR/<name>.png and DIR/<name>@2x.png
//   vidi-skin --contact-sheet FILE.png  all images and a mock-up on one picture
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

#include <cstdio>

#include "ContactSheet.h"
#include "SkinRenderer.h"

int main(int argc, char* argv[]) {
    // Drawing needs no screen; the offscreen platform also keeps the output the same on
    // every machine whatever display it has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vidi-skin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the images of vidi's skin at 1x and 2x."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Write every image into <dir>."),
                                 QStringLiteral("dir"));
    const QCommandLineOption sheet(QStringLiteral("contact-sheet"),
                                   QStringLiteral("Write a contact sheet of the skin to <file>."),
                                   QStringLiteral("file"));
    parser.addOption(out);
    parser.addOption(sheet);
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(out) && !parser.isSet(sheet)) {
        err << "vidi-skin: nothing to do; give --out DIR or --contact-sheet FILE\n";
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "vidi-skin: unexpected argument " << parser.positionalArguments().first() << '\n';
        return 2;
    }
    if (parser.isSet(out)) {
        QString error;
        if (!skin::writeSkin(parser.value(out), &error)) {
            err << "vidi-skin: " << error << '\n';
            return 1;
        }
    }
    if (parser.isSet(sheet)) {
        QImageWriter writer(parser.value(sheet), "png");
        if (!writer.write(skin::contactSheet())) {
            err << "vidi-skin: cannot write " << parser.value(sheet) << ": " << writer.errorString()
                << '\n';
            return 1;
        }
    }
    return 0;
}

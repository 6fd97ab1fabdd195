// vidi-skin: draws the application's images into a folder, and optionally a contact sheet.
//   vidi-skin --out DIR                 every image as DIR/<name>.png and DIR/<name>@2x.png
//   vidi-skin --contact-sheet FILE.png  all images and a mock-up on one picture
//   vidi-skin --icon-theme DIR --icon-name NAME
//                                       the application icon as
//                                       DIR/hicolor/<n>x<n>/apps/NAME.png at every size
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
    const QCommandLineOption iconTheme(
        QStringLiteral("icon-theme"),
        QStringLiteral("Write the application icon into the icon theme folder <dir>."),
        QStringLiteral("dir"));
    const QCommandLineOption iconName(QStringLiteral("icon-name"),
                                      QStringLiteral("File name of the application icon."),
                                      QStringLiteral("name"), QStringLiteral("vidi"));
    parser.addOption(out);
    parser.addOption(sheet);
    parser.addOption(iconTheme);
    parser.addOption(iconName);
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(out) && !parser.isSet(sheet) && !parser.isSet(iconTheme)) {
        err << "vidi-skin: nothing to do; give --out DIR, --contact-sheet FILE or "
               "--icon-theme DIR\n";
        return 2;
    }
    const QString name = parser.value(iconName);
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) {
        err << "vidi-skin: --icon-name must be a plain file name\n";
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
    if (parser.isSet(iconTheme)) {
        QString error;
        if (!skin::writeAppIcons(parser.value(iconTheme), name, &error)) {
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

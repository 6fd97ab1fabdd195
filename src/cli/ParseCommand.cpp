#include <QTextStream>

#include "cli/Commands.h"

int runParseCommand(const QStringList&) {
    QTextStream(stderr) << "vidi-cli parse: not built yet\n";
    return 1;
}

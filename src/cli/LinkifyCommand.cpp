#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "text/DSStyleString.h"
#include "text/LinkSplitter.h"

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;  // output is written in pieces of about this size

// The message from standard input as UTF-8, without the one line break that ends what
// `echo` or a here-document writes (to keep a final line feed, end the input with two).
QString readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return {};
    QByteArray bytes = in.readAll();
    if (bytes.endsWith("\r\n")) {
        bytes.chop(2);
    } else if (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

int runLinkifyCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Print how a message is cut into plain runs and links, as a JSON array (one line)\n"
        "of {\"text\": ..., \"isUrl\": ...} objects in order (UTF-8); the texts joined give\n"
        "back the message exactly. A web link needs a \"www.\" in the rest of the text: it\n"
        "starts at the first \"http://\" there, or else at the \"www.\", and runs to the next\n"
        "space. A run of seven or more digits is a link too. Letter case does not matter."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("TEXT"),
        QStringLiteral("The message. Without it, or with \"-\", the message is read from "
                       "standard input (UTF-8; one final line feed is dropped)."),
        QStringLiteral("[TEXT|-]"));
    parser.process(arguments);

    const QStringList texts = parser.positionalArguments();
    if (texts.size() > 1) {
        QTextStream(stderr) << "vidi-cli linkify: give one TEXT (quote a message with spaces), "
                               "or none to read standard input\n";
        return 2;
    }
    const QString message = (texts.isEmpty() || texts[0] == u"-") ? readStandardInput() : texts[0];

    // Written one segment at a time: a JSON tree of all the segments of a long text would
    // take many times the text's size.
    const QList<DSStyleString> segments = LinkSplitter::splitStringByUrl(message);
    std::string line = "[";
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const nlohmann::json text = segments[i].string().toStdString();
        line += i > 0 ? ",{\"text\":" : "{\"text\":";
        line += text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line += segments[i].isUrl() ? ",\"isUrl\":true}" : ",\"isUrl\":false}";
        if (line.size() >= kFlushBytes) {
            std::cout << line;
            line.clear();
        }
    }
    std::cout << line << "]\n";
    return std::cout.good() ? 0 : 1;
}

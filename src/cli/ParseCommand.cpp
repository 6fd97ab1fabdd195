// vidi-cli parse: runs the coupon-message parser over files or standard input and prints
// what it found as one JSON object per message.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "parser/ParserSMS.h"
#include "service/ProgramOptions.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

const char kDescription[] =
    "Parses each FILE as one coupon message (standard input when no FILE is given, or for\n"
    "'-') and prints one JSON object per message, on its own line, in the order given:\n"
    "\n"
    "  {\"storeName\":\"...\",\"title\":\"...\",\"iconId\":\"...\",\"valid\":0,\"expire\":0,\n"
    "   \"serialId\":\"...\",\"passWord\":\"...\",\"recognized\":false}\n"
    "\n"
    "storeName, title, iconId, serialId, passWord: the text found, \"\" when none; bytes that\n"
    "  are not valid UTF-8 are written as U+FFFD.\n"
    "valid, expire: start and end of validity in whole seconds since 1970, 0 when none; an\n"
    "  end is 23:59:59 local time of the last valid day.\n"
    "recognized: true when the text is a coupon message (an expiry date and at least two of\n"
    "  serial number, shop name and title).\n"
    "\n"
    "A message is text up to its first NUL byte; anything after a NUL is ignored, with a\n"
    "warning on stderr. A message longer than 65536 bytes is not parsed (an error on stderr,\n"
    "no line on stdout). The keyword files are read from the resources folder.\n"
    "\n"
    "Exit status: 0 when every message was parsed (recognised or not); 1 when a FILE could\n"
    "not be read or was too long (the others are still parsed); 2 for a usage error.";

// A parser field as a string: the bytes up to its terminator, never past its capacity.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

nlohmann::ordered_json toJson(const ParsedSMS& parsed) {
    nlohmann::ordered_json json;
    json["storeName"] = fieldText(parsed.storeName);
    json["title"] = fieldText(parsed.title);
    json["iconId"] = fieldText(parsed.iconId);
    json["valid"] = parsed.valid;
    json["expire"] = parsed.expire;
    json["serialId"] = fieldText(parsed.serialId);
    json["passWord"] = fieldText(parsed.passWord);
    json["recognized"] = parsed.recognized;
    return json;
}

QString displayName(const QString& name) {
    return name == kStandardInput ? QStringLiteral("standard input") : u'\'' + name + u'\'';
}

// The whole content of a file, or of standard input for "-"; nullopt (with *error set)
// when it cannot be read or is longer than a message may be. No more than one byte past
// that limit is read, so an endless input (a device, a pipe) ends the read too.
std::optional<QByteArray> readMessage(const QString& name, QString* error) {
    QFile file;
    bool opened = false;
    if (name == kStandardInput) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else if (QFileInfo(name).isDir()) {
        *error = QStringLiteral("cannot read it: is a folder");
        return std::nullopt;
    } else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        *error = QStringLiteral("cannot read it: ") + file.errorString();
        return std::nullopt;
    }
    constexpr qint64 kLimit = qint64(ParserSMS::kMaxMessageBytes);
    QByteArray bytes;
    while (bytes.size() <= kLimit) {  // a pipe may hand over less than asked for
        const QByteArray chunk = file.read(kLimit + 1 - bytes.size());
        if (chunk.isEmpty()) break;  // the end, or an error (checked below)
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read it: ") + file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > kLimit) {
        *error =
            QStringLiteral("longer than %1 bytes, not a coupon message; not parsed").arg(kLimit);
        return std::nullopt;
    }
    return bytes;
}

// Parses one message and prints its JSON line. The parser takes a C string, so a NUL
// byte ends the message; the caller is told rather than left guessing why text is missing.
void parseAndPrint(const QString& name, const QByteArray& bytes, QTextStream& err) {
    if (bytes.contains('\0')) {
        err << "vidi-cli parse: " << displayName(name)
            << ": holds a NUL byte; only the text before it was parsed\n";
        err.flush();
    }
    const ParsedSMS parsed = ParserSMS::parse(bytes.constData());
    const std::string line =
        toJson(parsed).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Help text with the command's own name in the usage line (Qt would put the program path).
QString helpText(const QCommandLineParser& parser) {
    return QStringLiteral("Usage: vidi-cli parse [options] [FILE...]\n") +
           parser.helpText().section(u'\n', 1);
}

}  // namespace

int runParseCommand(const QStringList& arguments) {
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    parser.addOption(helpOption);
    parser.addOption(ProgramOptions::resources());
    parser.addOption(cli::nowOption());
    const QCommandLineOption debugOption(
        QStringLiteral("debug"), QStringLiteral("Write the parser's debug lines to stderr."));
    parser.addOption(debugOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A file holding one message; '-' for stdin."),
                                 QStringLiteral("[FILE...]"));

    if (!parser.parse(arguments)) {
        err << "vidi-cli parse: " << parser.errorText() << "\nTry 'vidi-cli parse --help'.\n";
        return 2;
    }
    if (parser.isSet(helpOption)) {
        QTextStream(stdout) << helpText(parser);
        return 0;
    }
    if (!cli::applyNow(parser)) return 2;
    if (!cli::applyResources(parser, QStringLiteral("parse"))) return 2;
    ParserSMS::setDebugOutput(parser.isSet(debugOption) ? stderr : nullptr);

    QStringList names = parser.positionalArguments();
    if (names.isEmpty()) names.append(kStandardInput);

    int status = 0;
    for (const QString& name : names) {
        QString error;
        const std::optional<QByteArray> bytes = readMessage(name, &error);
        if (!bytes) {
            err << "vidi-cli parse: " << displayName(name) << ": " << error << '\n';
            err.flush();
            status = 1;
            continue;
        }
        parseAndPrint(name, *bytes, err);
    }
    return status;
}

// The options vidi and vidi-cli share, read from a command line and the environment: each
// case applies one option and checks the message for a bad value, or the setting in use
// afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "service/ProgramOptions.h"

namespace {

// The environment variables the options read; each case starts without them.
const char* const kVariables[] = {"VIDI_DATA_DIR", "VIDI_RESOURCES", "VIDI_SERVICE_URL",
                                  "VIDI_CA_FILE"};

using Apply = QString (*)(const QCommandLineParser&);
using Setting = QString (*)();

// One row per check. The arguments and environment go in, apply reads them from the parser and
// returns a message, and setting, when given, reads the value in use afterwards.
struct Case {
    const char* name;
    QStringList arguments;  // after the program's name
    // Variables set only for this case and unset again when it ends.
    std::vector<std::pair<const char*, QString>> environment;
    Apply apply;
    QString problem;  // the whole message; empty when the value is taken
    // Null in the rejected cases, where only the message is compared.
    Setting setting;  // with `expected`, the setting in use once the value is taken
    QString expected;
};

class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            // Only variables that were already set are saved, so TearDown puts back each of them
            // and leaves the rest unset.
            if (qEnvironmentVariableIsSet(name)) saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        // Saved so that each case and TearDown can point the data folder back at it.
        dataDirBefore = platform::Paths::documentsDir();
        ASSERT_TRUE(folder.isValid());
    }

    // Restores the data folder, clears the resources folder and service address, and gives back
    // the saved environment.
    void TearDown() override {
        platform::Paths::setDocumentsDir(dataDirBefore);
        platform::Paths::setResourcesDir(QString());
        AddressRequestGenerater::setHostAddress(QString());
        for (const char* name : kVariables) qunsetenv(name);
        for (const auto& [name, value] : saved) qputenv(name, value);
    }

    // Applies one case on a parser that knows the three shared options.
    void run(const Case& c) {
        // Labels failures in this call with the case name, since all cases of a test share one
        // loop.
        SCOPED_TRACE(c.name);
        for (const auto& [name, value] : c.environment) qputenv(name, value.toUtf8());
        platform::Paths::setDocumentsDir(QString());  // the test's own folder would beat all
        QCommandLineParser parser;
        // The CA file has no option here; it is read only from the environment.
        parser.addOptions(
            {ProgramOptions::dataDir(), ProgramOptions::resources(), ProgramOptions::service()});
        // The parser takes the first entry as the program's name, so one is put before the case's
        // arguments.
        ASSERT_TRUE(parser.parse(QStringList{QStringLiteral("vidi")} + c.arguments));
        // Comparing std::string values makes a failure print both messages as readable text.
        EXPECT_EQ(c.apply(parser).toStdString(), c.problem.toStdString());
        if (c.setting) {
            EXPECT_EQ(c.setting().toStdString(), c.expected.toStdString());
        }
        // Undoing each case's changes here lets the next case in the same loop start from the
        // state SetUp left.
        for (const auto& entry : c.environment) qunsetenv(entry.first);
        platform::Paths::setDocumentsDir(dataDirBefore);
        platform::Paths::setResourcesDir(QString());
        AddressRequestGenerater::setHostAddress(QString());
    }

    // The paths lie inside the temporary folder and are not created unless a test makes them, so
    // the data-folder cases accept folders that do not exist yet.
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    QString dataDirBefore;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_F(ProgramOptionsTest, DataFolder) {
    const Apply apply = &ProgramOptions::applyDataDir;
    const Setting folderInUse = &platform::Paths::documentsDir;
    // The flag beats the environment, even an empty one. An empty flag is refused even when the
    // variable is set, and an empty variable is refused when no flag is given.
    const Case cases[] = {
        {"flag", {"--data-dir", path("a")}, {}, apply, {}, folderInUse, path("a")},
        {"environment", {}, {{"VIDI_DATA_DIR", path("b")}}, apply, {}, folderInUse, path("b")},
        {"flag beats environment",
         {"--data-dir", path("a")},
         {{"VIDI_DATA_DIR", path("b")}},
         apply,
         {},
         folderInUse,
         path("a")},
        {"empty flag",
         {"--data-dir", ""},
         {},
         apply,
         "--data-dir needs a folder name, not an empty text",
         nullptr,
         {}},
        {"empty flag, even with the environment set",
         {"--data-dir="},
         {{"VIDI_DATA_DIR", path("b")}},
         apply,
         "--data-dir needs a folder name, not an empty text",
         nullptr,
         {}},
        {"empty environment",
         {},
         {{"VIDI_DATA_DIR", ""}},
         apply,
         "VIDI_DATA_DIR is set but empty; unset it for the default data folder",
         nullptr,
         {}},
        {"flag beats an empty environment",
         {"--data-dir", path("a")},
         {{"VIDI_DATA_DIR", ""}},
         apply,
         {},
         folderInUse,
         path("a")},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(ProgramOptionsTest, ResourcesFolder) {
    // Two real folders and one plain file, so the tests can tell a missing folder from a path that
    // is not a folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("r1")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("r2")));
    QFile file(path("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing and then closing leaves an empty file at path("file").
    file.close();
    const Apply apply = &ProgramOptions::applyResources;
    const Setting folderInUse = &platform::Paths::resourcesDir;
    // A missing folder named by the flag is refused even when the variable names an existing one.
    // A plain file gets the same message as a missing folder.
    const Case cases[] = {
        {"flag", {"--resources", path("r1")}, {}, apply, {}, folderInUse, path("r1")},
        {"environment", {}, {{"VIDI_RESOURCES", path("r2")}}, apply, {}, folderInUse, path("r2")},
        {"flag beats environment",
         {"--resources", path("r1")},
         {{"VIDI_RESOURCES", path("r2")}},
         apply,
         {},
         folderInUse,
         path("r1")},
        {"missing folder from the flag",
         {"--resources", path("none")},
         {{"VIDI_RESOURCES", path("r2")}},
         apply,
         "resources folder '" + path("none") + "' does not exist",
         nullptr,
         {}},
        {"missing folder from the environment",
         {},
         {{"VIDI_RESOURCES", path("none")}},
         apply,
         "resources folder '" + path("none") + "' does not exist",
         nullptr,
         {}},
        {"a file is no folder",
         {"--resources", path("file")},
         {},
         apply,
         "resources folder '" + path("file") + "' does not exist",
         nullptr,
         {}},
    };
    for (const Case& c : cases) run(c);
}

TEST_F(ProgramOptionsTest, ServiceAddressAndCaFile) {
    // Holds text but no certificate, so it can be read yet gives the no-certificate message.
    QFile notPem(path("not.pem"));
    ASSERT_TRUE(notPem.open(QIODevice::WriteOnly));
    notPem.write("no certificate here\n");
    notPem.close();
    const Apply apply = &ProgramOptions::applyService;
    // The address in use once applyService has accepted a value.
    const Setting address = &AddressRequestGenerater::hostAddress;
    const QString withPath = QStringLiteral(
        "the service address is a scheme, a host and a port only, without a path, query or "
        "fragment");
    const QString notHttp = QStringLiteral(
        "the service address needs to be an http:// or https:// address with a host");
    const QString withPassword =
        QStringLiteral("the service address must not hold a user name or password");
    // A bad variable is not checked once the flag gives a good address, and with neither source
    // the built-in address is used. The password case hides user name and password together behind
    // ***. The unreadable CA file's message ends with the system's error text, and the last case
    // shows that the CA file is checked even without a --service flag.
    const Case cases[] = {
        {"flag",
         {"--service", "https://backup.example.org:8443"},
         {},
         apply,
         {},
         address,
         "https://backup.example.org:8443"},
        {"environment",
         {},
         {{"VIDI_SERVICE_URL", "http://10.0.0.2"}},
         apply,
         {},
         address,
         "http://10.0.0.2"},
        {"flag beats environment",
         {"--service", "http://10.0.0.1"},
         {{"VIDI_SERVICE_URL", "http://10.0.0.2"}},
         apply,
         {},
         address,
         "http://10.0.0.1"},
        {"flag beats a bad environment",
         {"--service", "http://10.0.0.1"},
         {{"VIDI_SERVICE_URL", "ftp://h"}},
         apply,
         {},
         address,
         "http://10.0.0.1"},
        {"neither: the built-in address",
         {},
         {},
         apply,
         {},
         address,
         AddressRequestGenerater::kDefaultHostAddress},
        {"flag with a path",
         {"--service", "http://h:8080/backup"},
         {},
         apply,
         "--service: " + withPath + ", not 'http://h:8080/backup'",
         nullptr,
         {}},
        {"environment not http",
         {},
         {{"VIDI_SERVICE_URL", "ftp://h"}},
         apply,
         "VIDI_SERVICE_URL: " + notHttp + ", not 'ftp://h'",
         nullptr,
         {}},
        {"empty flag",
         {"--service", ""},
         {},
         apply,
         "--service: " + notHttp + ", not ''",
         nullptr,
         {}},
        {"password is never echoed",
         {"--service", "http://ann:s3cret@h:8080"},
         {},
         apply,
         "--service: " + withPassword + ", not 'http://***@h:8080'",
         nullptr,
         {}},
        {"CA file that cannot be read",
         {"--service", "https://h"},
         {{"VIDI_CA_FILE", path("none.pem")}},
         apply,
         "VIDI_CA_FILE: cannot read " + path("none.pem") + ": No such file or directory",
         nullptr,
         {}},
        {"CA file without a certificate",
         {},
         {{"VIDI_CA_FILE", path("not.pem")}},
         apply,
         "VIDI_CA_FILE: " + path("not.pem") + " holds no PEM certificate",
         nullptr,
         {}},
    };
    for (const Case& c : cases) run(c);
}

}  // namespace

#include "TestPki.h"

#include <QFile>
#include <QProcess>

namespace {

const QStringList kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"};

}  // namespace

TestPki::TestPki() {
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    QFile extensions(path("san.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) {
        error_ = QStringLiteral("cannot write san.ext");
        return;
    }
    extensions.close();
    const QStringList ecParameters = {"-pkeyopt", "ec_paramgen_curve:prime256v1"};
    const QList<QStringList> commands = {
        QStringList{"req", "-x509"} + kEcKey +
            QStringList{"-nodes", "-days", "2", "-subj", "/CN=vidi test CA", "-keyout", "ca.key",
                        "-out", "ca.pem"},
        QStringList{"req"} + kEcKey +
            QStringList{"-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
                        "server.csr"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"},
        QStringList{"genpkey", "-algorithm", "ec"} + ecParameters +
            QStringList{"-out", "other.key"},
        QStringList{"genpkey", "-algorithm", "ec"} + ecParameters +
            QStringList{"-aes256", "-pass", "pass:secret", "-out", "locked.key"},
    };
    for (const QStringList& arguments : commands) {
        if (!openssl(arguments)) return;
    }
}

bool TestPki::openssl(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder_.path());
    process.start(QStringLiteral("openssl"), arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0) {
        return true;
    }
    error_ = QStringLiteral("openssl %1: %2")
                 .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
    return false;
}

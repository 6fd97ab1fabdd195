/*
 * Tests the static request builder: its fixed version and source values, the order in which the
 * base address is chosen (explicit setting, then the VIDI_SERVICE_URL environment variable, then a
 * local default), which base addresses are accepted and how a user part is masked when printed,
 * that each action URL is base plus path and query plus one common suffix, and which builders log.
 * SetUp clears the variable and sets a known host so every test starts alike; TearDown clears the
 * setting again.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "platform/Device.h"
#include "service/AddressRequestGenerater.h"
#include "support/LogCapture.h"

namespace {

using ARG = AddressRequestGenerater;

// The common suffix as it must follow every action's own query.
QString suffix() {
    // Built at run time from the device id and the OS version, so expectations hold on any
    // machine; the order sn, ver, os, src matters because URLs are compared as whole strings.
    return QStringLiteral("&sn=") + platform::Device::uniqueIdentifier() +
           QStringLiteral("&ver=iphone-1.0.2&os=") + QSysInfo::productVersion() +
           QStringLiteral("&src=mivora_dl");
}

class AddressRequestGeneraterTest : public testing::Test {
protected:
    void SetUp() override {
        // The variable outranks the default, so a value left by the shell or an earlier test would
        // change which host the builders use.
        qunsetenv("VIDI_SERVICE_URL");
        ARG::setHostAddress(QStringLiteral("http://svc.test:81"));
    }
    void TearDown() override { ARG::setHostAddress(QString()); }
};

TEST_F(AddressRequestGeneraterTest, ConstantsAreTheOnesTheServiceKnows) {
    EXPECT_EQ(ARG::getAppVersion(), QStringLiteral("iphone-1.0.2"));
    EXPECT_EQ(ARG::getSourceTag(), QStringLiteral("mivora_dl"));
    EXPECT_EQ(ARG::getDeviedID(), platform::Device::uniqueIdentifier());
}

TEST_F(AddressRequestGeneraterTest, BaseAddressComesFromFlagThenEnvironmentThenDefault) {
    ARG::setHostAddress(QString());
    EXPECT_EQ(ARG::hostAddress(), QStringLiteral("http://127.0.0.1:8080"));
    qputenv("VIDI_SERVICE_URL", "http://from-env.test/");
    EXPECT_EQ(ARG::hostAddress(), QStringLiteral("http://from-env.test"));
    ARG::setHostAddress(QStringLiteral("http://from-flag.test:9"));
    EXPECT_EQ(ARG::hostAddress(), QStringLiteral("http://from-flag.test:9"));
    qunsetenv("VIDI_SERVICE_URL");
}

// Only http or https with a host, an optional port and at most a bare trailing slash pass; any
// path, query, fragment or user part is refused. When printed, everything up to the last '@'
// before the path becomes "***", so "ann:p@w@h" shows as "***@h" and no piece of the password
// remains.
TEST_F(AddressRequestGeneraterTest, ABaseAddressIsASchemeAHostAndAtMostAPort) {
    struct Case {
        const char* address;
        bool usable;
        const char* printed;  // as an error line shows it
    };
    const Case cases[] = {
        {"http://backup.example.org", true, "http://backup.example.org"},
        {"https://backup.example.org:8443/", true, "https://backup.example.org:8443/"},
        {"http://[::1]:8080", true, "http://[::1]:8080"},
        {"ftp://backup.example.org", false, "ftp://backup.example.org"},
        {"http://", false, "http://"},
        {"backup.example.org", false, "backup.example.org"},
        {"http://h/fvandel.php", false, "http://h/fvandel.php"},
        {"http://h:8080?sn=x", false, "http://h:8080?sn=x"},
        {"http://h#top", false, "http://h#top"},
        {"http://ann@h", false, "http://***@h"},
        {"http://ann:pw@h:81/x", false, "http://***@h:81/x"},
        {"http://ann:p@w@h", false, "http://***@h"},
        {"http://h/a@b", false, "http://h/a@b"},  // an @ in the path is no user part
    };
    for (const Case& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        // An empty problem text means the address is usable.
        EXPECT_EQ(ARG::hostAddressProblem(address).isEmpty(), c.usable) << c.address;
        EXPECT_EQ(ARG::printableAddress(address), QString::fromLatin1(c.printed)) << c.address;
    }
}

TEST_F(AddressRequestGeneraterTest, EveryActionAddressEndsWithTheCommonSuffix) {
    struct Case {
        QNetworkRequest request;
        QString pathAndQuery;
    };
    const Case cases[] = {
        {ARG::getActiveApplicationRequest(QString()), "/fvandel.php?ac=active&pnid="},
        {ARG::getActiveApplicationRequest("ab12%20cd34"),
         "/fvandel.php?ac=active&pnid=ab12%20cd34"},
        {ARG::getAddRecordRequest(), "/fvandel.php?ac=addsms"},
        {ARG::getMarkUsedRequest("r-7", 10000), "/fvandel.php?ac=usesms&id=r-7&state=10000"},
        {ARG::getChanageStateRequest("r-7", 20000), "/fvandel.php?ac=modstate&id=r-7&state=20000"},
        {ARG::getChanageStateRequest("r-7", 0), "/fvandel.php?ac=modstate&id=r-7&state=0"},
        {ARG::getChanageStateRequest("r-7", -15), "/fvandel.php?ac=modstate&id=r-7&state=-15"},
    };
    for (const Case& c : cases) {
        // Compared fully encoded, so "%20" in the pnid must survive as is, neither decoded nor
        // encoded twice; zero and negative states appear as plain integers.
        const QString expected = QStringLiteral("http://svc.test:81") + c.pathAndQuery + suffix();
        EXPECT_EQ(c.request.url().toString(QUrl::FullyEncoded), expected)
            << "path and query: " << c.pathAndQuery.toStdString();
    }
}

// Only the usesms request writes a line; the upload and the record list write none. The expected
// line is built with "<hidden>" in place of the device id, so the logged address carries that
// placeholder instead of the id.
TEST_F(AddressRequestGeneraterTest, InternalRequestsLogTheirAddressButTheUploadDoesNot) {
    testsupport::LogCapture log;
    ARG::getMarkUsedRequest(QStringLiteral("9"), 10000);
    ARG::getAddRecordRequest();
    ARG::getListRecordsRequest(ARG::getDeviedID(), QStringLiteral("0"), 500);
    // The device id is the recovery code: never in the log.
    const std::string address =
        ARG::composeInternalURL(QStringLiteral("/fvandel.php?ac=usesms&id=9&state=10000"),
                                QStringLiteral("<hidden>"))
            .toStdString();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Access Internal address:\n" + address});
}

TEST_F(AddressRequestGeneraterTest, ExternalAddressGetsHttpOnlyWhenItHoldsNone) {
    struct Case {
        const char* given;
        const char* requested;
    };
    const Case cases[] = {
        {"www.example.com/deal?id=3", "http://www.example.com/deal?id=3"},
        {"http://example.com/a", "http://example.com/a"},
        {"HTTP://Example.com/A", "HTTP://Example.com/A"},
        {"share.example.com/go?u=http://a.test/", "share.example.com/go?u=http://a.test/"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const QNetworkRequest request = ARG::getExternalRequest(QString::fromUtf8(c.given));
        EXPECT_EQ(request.url(), QUrl(QString::fromUtf8(c.requested))) << "given: " << c.given;
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{std::string("Access External address:\n") + c.given});
    }
}

}  // namespace

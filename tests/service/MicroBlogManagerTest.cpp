/*
 * Checks the share addresses MicroBlogManager builds for six sites. Each address is the site's
 * endpoint and path, followed by its own key names in a fixed order. Values are percent-encoded,
 * so characters such as &, # and % cannot break the query. The fixture clears both app-key sources
 * before and after every test, so the built-in keys appear in the expected addresses.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/Settings.h"
#include "service/MicroBlogManager.h"

namespace {

using MBM = MicroBlogManager;

// Turns a Latin-1 endpoint constant into a QString, so the expected addresses are built by QString
// concatenation.
QString endpoint(const char* site) {
    return QString::fromLatin1(site);
}

class MicroBlogManagerTest : public testing::Test {
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }

    static void clearKeys() {
        // Each name is both an environment variable and a settings key, so both sources are
        // emptied.
        for (const char* name : {MBM::kSinaAppKeySetting, MBM::kTencentAppKeySetting}) {
            qunsetenv(name);
            platform::Settings::set(QString::fromLatin1(name), QString());
        }
    }
};

TEST_F(MicroBlogManagerTest, EachSiteGetsItsPathKeysAndOrder) {
    const QString title = QStringLiteral("买&卖 50%");
    const QString url = QStringLiteral("http://vidi.test:81/");
    const QString pic = QStringLiteral("http://img.test/a b.png");
    const QString content = QStringLiteral("好#用");
    // title -> "%E4%B9%B0%26%E5%8D%96%2050%25": the "&" cannot end the pair early.
    const QString t = QStringLiteral("%E4%B9%B0%26%E5%8D%96%2050%25");
    const QString u = QStringLiteral("http://vidi.test:81/");
    // Only the space is encoded. Scheme, host, port and slashes stay as they are, as they also do
    // in u.
    const QString p = QStringLiteral("http://img.test/a%20b.png");
    // The # becomes %23, so it cannot start a fragment inside the address.
    const QString c = QStringLiteral("%E5%A5%BD%23%E7%94%A8");

    struct Case {
        const char* site;
        QString address;
        QString expected;
    };
    const Case cases[] = {
        {"sina", MBM::ShareToSinaWeibo(title, url, pic),
         endpoint(MBM::kSinaWeiboEndpoint) + "/share/share.php?appkey=7291046385&url=" + u +
             "&title=" + t + "&pic=" + p},
        {"tencent", MBM::ShareToTencentWeibo(title, url, pic),
         endpoint(MBM::kTencentWeiboEndpoint) + "/share/share.php?title=" + t + "&url=" + u +
             "&appkey=0ca3b2200fcdd9572640f2f3ebae22a6&pic=" + p},
        {"sohu", MBM::ShareToSohuWeibo(title, url),
         endpoint(MBM::kSohuWeiboEndpoint) + "/third/post.jsp?title=" + t + "&url=" + u +
             "&content=utf8"},
        {"renren", MBM::ShareToRenRen(title, url, pic),
         endpoint(MBM::kRenRenEndpoint) + "/share/buttonshare.do?content=" + t + "&link=" + u},
        {"kaixin", MBM::ShareToKaixin(title, url, content),
         endpoint(MBM::kKaixinEndpoint) + "/repaste/share.php?rurl=" + u + "&rcontent=" + c + u +
             "&rtitle=" + t},
        {"douban", MBM::ShareToDouban(title, url, pic),
         endpoint(MBM::kDoubanEndpoint) + "/recommend/?url=" + u + "&title=" + t},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.address, c.expected) << c.site;
    }
}

TEST_F(MicroBlogManagerTest, EmptyArgumentsKeepTheirKeys) {
    const QString sina = MBM::ShareToSinaWeibo("t", "u", QString());
    const QString tencent = MBM::ShareToTencentWeibo("t", "u", QString());
    EXPECT_TRUE(sina.endsWith("&title=t&pic=")) << sina.toStdString();
    EXPECT_TRUE(tencent.endsWith("&pic=")) << tencent.toStdString();
    // With every argument null, each key still appears with an empty value. rcontent is empty
    // because it joins the empty content and the empty url.
    EXPECT_EQ(MBM::ShareToKaixin(QString(), QString(), QString()),
              endpoint(MBM::kKaixinEndpoint) + "/repaste/share.php?rurl=&rcontent=&rtitle=");
}

TEST_F(MicroBlogManagerTest, KaixinCarriesTheUrlTwice) {
    const QString address = MBM::ShareToKaixin("t", "http://a.test/x?y=1&z=2", "c ");
    // In the url only & is encoded, as %26; ? and = stay, so the url's own pairs do not split the
    // outer query.
    const QString u = QStringLiteral("http://a.test/x?y=1%26z=2");
    EXPECT_EQ(address.count(u), 2) << address.toStdString();
    // The content's trailing space becomes %20, and the url follows it directly inside rcontent.
    EXPECT_TRUE(address.contains("&rcontent=c%20" + u + "&rtitle=t")) << address.toStdString();
}

TEST_F(MicroBlogManagerTest, AppKeysComeFromSettingsAndAreEncoded) {
    qputenv(MBM::kSinaAppKeySetting, "from-env");
    platform::Settings::set(MBM::kTencentAppKeySetting, "k&pic=evil");
    EXPECT_TRUE(MBM::ShareToSinaWeibo("t", "u", "p").contains("?appkey=from-env&url=u"));
    // The & inside the settings value is encoded, so the key cannot add a second pic pair.
    EXPECT_TRUE(MBM::ShareToTencentWeibo("t", "u", "p").contains("&appkey=k%26pic=evil&pic=p"));
    // The environment still holds from-env here, so a non-empty setting is preferred over the
    // environment.
    platform::Settings::set(MBM::kSinaAppKeySetting, "from-flag");
    EXPECT_TRUE(MBM::ShareToSinaWeibo("t", "u", "p").contains("?appkey=from-flag&url=u"));
}

}  // namespace

/*
 * Builds share addresses for several microblog services as plain text. Each method percent-encodes
 * its arguments with GeneralTool::encodeAsURIComponent. It then hands the endpoint, the path and
 * the ordered key-value pairs to shareAddress, which joins them. The app keys of two services come
 * from platform::Settings, with built-in keys as defaults. Nothing is sent or checked; the result
 * is only a string.
 */
#include "service/MicroBlogManager.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

#include "platform/Settings.h"
#include "util/GeneralTool.h"

namespace {

using Pair = std::pair<const char*, QString>;

QString encoded(const QString& text) {
    return GeneralTool::encodeAsURIComponent(text);
}

// endpoint + path + "?" + the pairs in the given order, joined by "&". The values arrive
// encoded already.
QString shareAddress(const char* endpoint, const char* path, std::initializer_list<Pair> query) {
    QStringList pairs;
    for (const auto& [key, value] : query) {
        // Keys go in raw, so they must be URL-safe literals. Values are not encoded again here,
        // because a second pass would turn "%20" into "%2520".
        pairs.append(QString::fromLatin1(key) + u'=' + value);
    }
    return QString::fromLatin1(endpoint) + QString::fromLatin1(path) + u'?' + pairs.join(u'&');
}

// A key is a setting now, so whatever was configured is encoded like any other value.
QString appKey(const char* setting, const char* builtIn) {
    // Settings::value is given the built-in key as its default. The result is encoded, so a
    // configured key holding "&" or "=" cannot add pairs of its own.
    return encoded(
        platform::Settings::value(QString::fromLatin1(setting), QString::fromLatin1(builtIn)));
}

}  // namespace

QString MicroBlogManager::ShareToSinaWeibo(const QString& title, const QString& url,
                                           const QString& picurl) {
    return shareAddress(kSinaWeiboEndpoint, "/share/share.php",
                        {{"appkey", appKey(kSinaAppKeySetting, kDefaultSinaAppKey)},
                         {"url", encoded(url)},
                         {"title", encoded(title)},
                         {"pic", encoded(picurl)}});
}

QString MicroBlogManager::ShareToTencentWeibo(const QString& title, const QString& url,
                                              const QString& picurl) {
    // The same four values as the Sina address, in another order: title, url, appkey, pic.
    return shareAddress(kTencentWeiboEndpoint, "/share/share.php",
                        {{"title", encoded(title)},
                         {"url", encoded(url)},
                         {"appkey", appKey(kTencentAppKeySetting, kDefaultTencentAppKey)},
                         {"pic", encoded(picurl)}});
}

QString MicroBlogManager::ShareToSohuWeibo(const QString& title, const QString& url) {
    // Sohu takes no picture; content is the fixed charset name "utf8", passed without encoding.
    return shareAddress(
        kSohuWeiboEndpoint, "/third/post.jsp",
        {{"title", encoded(title)}, {"url", encoded(url)}, {"content", QStringLiteral("utf8")}});
}

QString MicroBlogManager::ShareToRenRen(const QString& title, const QString& url,
                                        const QString& /*picurl*/) {
    // The picture argument is ignored; the title travels as content and the address as link.
    return shareAddress(kRenRenEndpoint, "/share/buttonshare.do",
                        {{"content", encoded(title)}, {"link", encoded(url)}});
}

QString MicroBlogManager::ShareToKaixin(const QString& title, const QString& url,
                                        const QString& content) {
    const QString encodedUrl = encoded(url);
    // The address is encoded once and used twice: rurl carries it alone, and rcontent puts it
    // after the encoded content, so content "hi" and url "x" give rcontent "hix".
    return shareAddress(kKaixinEndpoint, "/repaste/share.php",
                        {{"rurl", encodedUrl},
                         {"rcontent", encoded(content) + encodedUrl},
                         {"rtitle", encoded(title)}});
}

QString MicroBlogManager::ShareToDouban(const QString& title, const QString& url,
                                        const QString& /*picurl*/) {
    // The picture is ignored here too; only url and title follow the "/recommend/" path.
    return shareAddress(kDoubanEndpoint, "/recommend/",
                        {{"url", encoded(url)}, {"title", encoded(title)}});
}

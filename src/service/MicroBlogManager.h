#pragma once

#include <QString>

// Addresses of the share pages of six social sites. Each operation turns a title, the address
// to recommend and, for some sites, a picture address or a further text into the complete
// address of the site's own share page; the user finishes the share on that page, so no site
// interface is called and no account is kept.
//
// Every argument is percent-encoded separately with GeneralTool::encodeAsURIComponent (so an
// "&" in a title becomes "%26" and cannot end its pair early); the fixed parts are written as
// they stand. An empty argument gives its key with nothing after "=".
class MicroBlogManager {
public:
    MicroBlogManager() = delete;

    // The share service of each site: scheme and host, no trailing slash.
    static constexpr char kSinaWeiboEndpoint[] = "http://v.t.sina.com.cn";
    static constexpr char kTencentWeiboEndpoint[] = "http://v.t.qq.com";
    static constexpr char kSohuWeiboEndpoint[] = "http://t.sohu.com";
    static constexpr char kRenRenEndpoint[] = "http://share.renren.com";
    static constexpr char kKaixinEndpoint[] = "http://www.kaixin001.com";
    static constexpr char kDoubanEndpoint[] = "http://www.douban.com";

    // The application keys registered with two of the sites: settings (environment variable
    // or flag, see platform::Settings) with these defaults. A configured key is encoded like
    // any argument.
    static constexpr char kSinaAppKeySetting[] = "VIDI_SINA_APPKEY";
    static constexpr char kDefaultSinaAppKey[] = "7291046385";
    static constexpr char kTencentAppKeySetting[] = "VIDI_TENCENT_APPKEY";
    static constexpr char kDefaultTencentAppKey[] = "0c5d19e7a24b4f3e8d6a7b91c2e0f458";

    // endpoint + "/share/share.php?appkey=<key>&url=<url>&title=<title>&pic=<picurl>"
    static QString ShareToSinaWeibo(const QString& title, const QString& url,
                                    const QString& picurl);

    // endpoint + "/share/share.php?title=<title>&url=<url>&appkey=<key>&pic=<picurl>"
    static QString ShareToTencentWeibo(const QString& title, const QString& url,
                                       const QString& picurl);

    // endpoint + "/third/post.jsp?title=<title>&url=<url>&content=utf8"
    static QString ShareToSohuWeibo(const QString& title, const QString& url);

    // endpoint + "/share/buttonshare.do?content=<title>&link=<url>"; picurl is not used.
    static QString ShareToRenRen(const QString& title, const QString& url, const QString& picurl);

    // endpoint + "/repaste/share.php?rurl=<url>&rcontent=<content><url>&rtitle=<title>":
    // the encoded content and the encoded url joined with nothing between them.
    static QString ShareToKaixin(const QString& title, const QString& url, const QString& content);

    // endpoint + "/recommend/?url=<url>&title=<title>"; picurl is not used.
    static QString ShareToDouban(const QString& title, const QString& url, const QString& picurl);
};

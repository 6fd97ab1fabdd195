/*
 * Lists seven recommendation targets and turns a tapped row into an action. Rows come from
 * buttonTitles_ through the table data source. A selection reads back the cell's text, and
 * cellClick matches it by substring, first against the contacts word and then against kSites in
 * order, so row titles and site words must stay in step. Site rows build a share address around
 * hostAddress and open it in a web page over the top navigation controller; the contacts row hands
 * text plus address to SMSSender.
 */
#include "ui/share/RecommendViewController.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "service/AddressRequestGenerater.h"
#include "service/MicroBlogManager.h"
#include "ui/share/SMSSender.h"
#include "ui/share/WebViewController.h"

namespace {

// The quotation marks around the name are the typographic ones (U+201C, U+201D); the
// longer text has a blank after two of its question marks and a line feed before
// "下载地址：".
const QString kLongText = QStringLiteral(
    "您是否经常找不到团购网站发的短信？您是否团购过期了才发现忘了使用？推荐使用\u201C"
    "Mivoravidi\u201D，超酷团购提醒手机应用，自动备份，自动提醒，简单易用，立即安装试试。"
    "下载地址：");
// kLongText goes to the first two sites, 搜狐微博 and the SMS; this text goes to 人人网 and 豆瓣网, and to
// 开心网 as its second text.
const QString kLongerText = QStringLiteral(
    "您是否经常找不到团购网站发的短信？您是否经常忘了买了哪些商品？ "
    "您是否团购过期了才发现忘了使用？ 有了\u201CMivoravidi\u201D，这一切都让管家来帮你吧，"
    "自动发现短信中的团购信息，自动备份，自动提醒，简单易用，立即安装试试。\n下载地址：");
const QString kShortText =
    QStringLiteral("推荐\u201CMivoravidi\u201D，超酷团购提醒手机应用，超级方便！");

const QString kContactsWord = QStringLiteral("手机联系人");
// One reuse identifier for all rows, since every cell has the same plain layout.
const QString kCellIdentifier = QStringLiteral("Cell");

// One social site: the word its row title holds (also the web page's title) and how its
// share address is made for the recommended address.
struct Site {
    QString word;
    // Captureless lambdas convert to this plain function pointer, which lets kSites be a constant
    // array.
    QString (*shareAddress)(const QString& url);
};

// Looked for in this order.
const std::array<Site, 6> kSites = {{
    {QStringLiteral("新浪微博"),
     [](const QString& url) { return MicroBlogManager::ShareToSinaWeibo(kLongText, url, {}); }},
    {QStringLiteral("腾讯微博"),
     [](const QString& url) { return MicroBlogManager::ShareToTencentWeibo(kLongText, url, {}); }},
    {QStringLiteral("人人网"),
     [](const QString& url) { return MicroBlogManager::ShareToRenRen(kLongerText, url, {}); }},
    {QStringLiteral("开心网"),
     [](const QString& url) {
         // Only this site gets two texts: the short one first and the longer one as the third
         // argument.
         return MicroBlogManager::ShareToKaixin(kShortText, url, kLongerText);
     }},
    {QStringLiteral("搜狐微博"),
     [](const QString& url) { return MicroBlogManager::ShareToSohuWeibo(kLongText, url); }},
    {QStringLiteral("豆瓣网"),
     [](const QString& url) { return MicroBlogManager::ShareToDouban(kLongerText, url, {}); }},
}};

}  // namespace

RecommendViewController::RecommendViewController(QWidget* parent)
    : platform::ViewController(parent),
      list_(new platform::TableView(this)),
      buttonTitles_{QStringLiteral("推荐到新浪微博"),  QStringLiteral("推荐到腾讯微博"),
                    QStringLiteral("推荐到人人网"),    QStringLiteral("推荐到开心网"),
                    QStringLiteral("推荐到搜狐微博"),  QStringLiteral("推荐到豆瓣网"),
                    QStringLiteral("推荐给手机联系人")} {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setDataSource(this);
    list_->setDelegate(this);
    list_->reloadData();
}

RecommendViewController::~RecommendViewController() {
    // The table is a child widget deleted later, in the QWidget destructor, when this object's own
    // parts are already gone; clearing both pointers keeps it from calling back into them.
    list_->setDataSource(nullptr);
    list_->setDelegate(nullptr);
}

void RecommendViewController::cellClick(const QString& title) {
    const QString address = AddressRequestGenerater::hostAddress();
    // Checked before the sites, so the "推荐给手机联系人" row never reaches the site loop.
    if (title.contains(kContactsWord)) {
        SMSSender::singletonManager().sendSMSwithContent(kLongText + address);
        return;
    }
    for (const Site& site : kSites) {
        if (!title.contains(site.word)) continue;
        auto* page = new WebViewController;
        page->setRequestObj(
            AddressRequestGenerater::getExternalRequest(site.shareAddress(address)));
        ViewManager::presentModalView(page, true);
        // Setting the title after presenting still reaches a live object, because even with no top
        // navigation controller the page is only deleted later.
        CNavigationController::setNavTitle(page, site.word);
        return;
    }
}

int RecommendViewController::numberOfSectionsInTableView(platform::TableView& /*tableView*/) {
    return 1;
}

int RecommendViewController::numberOfRowsInSection(platform::TableView& /*tableView*/,
                                                   int /*section*/) {
    // Always 7, the length of the fixed title list.
    return static_cast<int>(buttonTitles_.size());
}

platform::TableViewCell* RecommendViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& path) {
    platform::TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A reused cell only has its text replaced; a new one is made when the table has none to
    // spare.
    if (!cell) cell = new platform::TableViewCell(kCellIdentifier);
    // value returns an empty string for a row out of range.
    cell->textLabel()->setText(buttonTitles_.value(path.row));
    return cell;
}

void RecommendViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                      const platform::IndexPath& path) {
    // The text is read from the cell rather than buttonTitles_, and a null cell is ignored.
    platform::TableViewCell* cell = tableView.cellForRowAtIndexPath(path);
    if (cell) cellClick(cell->textLabel()->text());
}

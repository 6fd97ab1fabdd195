#include "ui/list/MailViewController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShortcut>

#include <climits>
#include <functional>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/Alert.h"
#include "platform/base/Log.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/TableView.h"
#include "service/ApplicationNotifications.h"
#include "store/TuanData.h"
#include "store/TuanDelegate.h"
#include "ui/backup/BackupViewController.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/UserContentCell.h"
#include "ui/settings/ReminderSettingsViewController.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"
#include "util/widgets/ImageMaker.h"

namespace {

const QString kImportTitle = QStringLiteral("手工导入");
const QString kBackupTitle = QStringLiteral("备份");
const QString kEmptyListNotice = QStringLiteral("请选择右上角按钮导入团购短信");
const QString kRecommendTitle = QStringLiteral("推荐给好友");
const QString kRecommendMessage =
    QStringLiteral("如果您喜欢Mivoravidi，请帮忙推荐给您的好友，让更多人使用！");
const QString kCancelTitle = QStringLiteral("取消");
const QString kCellIdentifier = QStringLiteral("UserContentCell");
// The recommendation alert's answer at the count text "3"; loads from this count on stay
// quiet.
const QString kRecommendCount = QStringLiteral("3");
constexpr qint64 kQuietFromCount = 20;
constexpr int kRecommendIndex = 1;
const QString kSettingsTitle = QStringLiteral("设置");
// The icon's menu.
const QString kBackupMenuTitle = QStringLiteral("备份与恢复");
const QString kSettingsMenuTitle = QStringLiteral("提醒设置");
const QString kMenuCancelTitle = QStringLiteral("取消");
const QString kSearchPlaceholder = QStringLiteral("搜索商家、短信或备注");
constexpr int kSearchBarHeight = 40;
constexpr int kSearchBarMargin = 6;

// Escape in the search field empties it and puts it away.
class SearchEscape : public QObject {
public:
    SearchEscape(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

void log(const QString& line) {
    platform::log(line.toStdString());
}

}  // namespace

MailViewController::MailViewController(QWidget* parent) : TableWithStatusButton(parent) {
    backgroundView_ = new QWidget(this);
    // Until the screen is laid out it has the size of the application frame, so that the
    // background can be composed when the screen loads.
    resize(platform::Screen::applicationFrame().size().toSize());
    backgroundView_->setGeometry(rect());
    auto* table = new platform::TableView(this);
    // The table is transparent so that the background image shows between the cells. No
    // style sheet: one on the table would override the palettes that colour the cells' texts.
    table->setFrameShape(QFrame::NoFrame);
    table->setAutoFillBackground(false);
    table->viewport()->setAutoFillBackground(false);
    setMainTableView(table);
    table->setDataSource(this);
    table->setDelegate(this);
    makeSearchField();
}

void MailViewController::makeSearchField() {
    auto* bar = new QWidget;
    bar->resize(platform::Screen::applicationFrame().size().toSize().width(), kSearchBarHeight);
    searchField_ = new QLineEdit(bar);
    searchField_->setPlaceholderText(kSearchPlaceholder);
    searchField_->setClearButtonEnabled(true);
    // Only a press or Ctrl+F gives it the focus: out of sight, it must not take the first
    // keystrokes (or call up a phone's keyboard) when the window opens.
    searchField_->setFocusPolicy(Qt::ClickFocus);
    searchField_->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; border: 1px solid #b4b4b4; border-radius: 6px; "
        "padding: 2px 6px; }"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(kSearchBarMargin, kSearchBarMargin, kSearchBarMargin,
                               kSearchBarMargin);
    layout->addWidget(searchField_);
    connect(searchField_, &QLineEdit::textChanged, this, [this] { applySearch(); });
    searchField_->installEventFilter(new SearchEscape(searchField_, [this] {
        searchField_->clear();
        searchField_->clearFocus();
        mainTableView()->setTableHeaderRevealed(false);
    }));
    mainTableView()->setTableHeaderView(bar);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        mainTableView()->setTableHeaderRevealed(true);
        searchField_->setFocus();
    });
}

void MailViewController::setSearchText(const QString& text) {
    mainTableView()->setTableHeaderRevealed(true);
    searchField_->setText(text);
}

bool MailViewController::showDeal(const QString& key) {
    loadViewIfNeeded();
    if (!searchField_->text().isEmpty()) searchField_->clear();
    mainTableView()->setTableHeaderRevealed(false);
    refreshViewData();
    for (qsizetype row = 0; row < mailArray_.size(); ++row) {
        if (mailArray_[row]->tuanContent() != key) continue;
        mainTableView()->scrollToRowAtIndexPath({0, static_cast<int>(row)},
                                                platform::TableView::ScrollPosition::Top, false);
        return true;
    }
    return false;
}

void MailViewController::applySearch() {
    mailArray_ = searchIndex_.filter(searchField_->text());
    mainTableView()->reloadData();
}

MailViewController::~MailViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (platform::TableView* table = mainTableView()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void MailViewController::viewDidLoad() {
    TableWithStatusButton::viewDidLoad();
    refreshViewData();
    initializeBackground();
    mainTableView()->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, MVN_UPDATE_TABLE_VIEW_MAIN, nullptr,
                       [this](const platform::Notification&) { refreshViewData(); });
    center.addObserver(this, MVN_UPLOAD_UNSYNCHRONIZED_DATA, nullptr,
                       [this](const platform::Notification&) { uploadUnsynchorizedData(); });
    uploadUnsynchorizedData();
    promptRecommend();
}

void MailViewController::viewWillAppear(bool animated) {
    TableWithStatusButton::viewWillAppear(animated);
    mainTableView()->setFocus(Qt::OtherFocusReason);
}

void MailViewController::refreshViewData() {
    searchIndex_.setDeals(TuanData::getTuanDataList());
    applySearch();
}

void MailViewController::uploadUnsynchorizedData() {
    if (upload_) return;  // its batches already take every deal it found
    const QList<TuanData*> unsynchronized = TuanData::getUnsynchronizedList();
    if (unsynchronized.isEmpty()) return;
    upload_ = new BatchUpload(unsynchronized, BatchUpload::kMaxDeals, BatchUpload::kMaxBytes, this);
    connect(upload_, &BatchUpload::finished, upload_, &QObject::deleteLater);
    upload_->start();
}

void MailViewController::initializeBackground() {
    paintBackground();
    navigationItem()->setRightItem(CustomizeControl::getCustomizedButton(
        this, [this] { manualImport(); }, kImportTitle));
    // The application icon, as the navigation controller would place it, but pressable: it
    // offers the backup screen and the reminder settings. Without the icon's image, a titled
    // button does.
    CustomButton* icon = CustomizeControl::getIconButton();
    if (icon) {
        icon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        connect(icon, &QAbstractButton::clicked, this, [this] { openIconMenu(); });
    } else {
        icon = CustomizeControl::getCustomizedButton(
            this, [this] { openIconMenu(); }, kSettingsTitle);
    }
    icon->setToolTip(kSettingsTitle);
    navigationItem()->setLeftItem(icon);
}

void MailViewController::openIconMenu() {
    auto* sheet = new platform::ActionSheet(QString(), this, kMenuCancelTitle, QString(),
                                            {kBackupMenuTitle, kSettingsMenuTitle});
    sheet->showInView(nullptr);
}

void MailViewController::clickedButtonAtIndex(platform::ActionSheet& sheet, int buttonIndex) {
    const QString title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == kBackupMenuTitle) openBackup();
    if (title == kSettingsMenuTitle) openSettings();
}

void MailViewController::openBackup() {
    auto* screen = new BackupViewController;
    ViewManager::presentModalView(screen, true);
    CNavigationController::setNavTitle(screen, kBackupTitle);
}

void MailViewController::openSettings() {
    ViewManager::presentModalView(new ReminderSettingsViewController, true);
}

void MailViewController::manualImport() {
    auto* screen = new InputSMSViewController;
    screen->setType(InputSMSViewController::kTypeImport);
    ViewManager::presentModalView(screen, true);
    CNavigationController::setNavTitle(screen, kImportTitle);
}

QString MailViewController::counterFilePath() {
    return QStringLiteral("%1/%2").arg(platform::Paths::documentsDir(),
                                       QLatin1String(kCounterFileName));
}

void MailViewController::promptRecommend() {
    const QString path = counterFilePath();
    const QString key = QLatin1String(kCounterKey);
    // A missing or unreadable file counts as the first load after a fresh installation.
    std::optional<QString> count = QStringLiteral("1");
    if (const auto dictionary = platform::PropertyList::readDictionary(path)) {
        count = dictionary->contains(key) ? std::optional(dictionary->value(key)) : std::nullopt;
    }
    log(QStringLiteral("promptRecommend: %1").arg(count.value_or(QStringLiteral("(null)"))));

    const int value = count ? GeneralTool::intValue(*count) : 0;
    if (count == kRecommendCount) {
        auto* alert = new platform::Alert(kRecommendTitle, kRecommendMessage, this, kCancelTitle,
                                          {kRecommendTitle});
        alert->show();
    } else if (value < kQuietFromCount && mailArray_.isEmpty()) {
        GeneralTool::showAlertViewWithTitle(kEmptyListNotice);
    }
    platform::PropertyList::writeDictionary(
        path, {{key, QString::number(value == INT_MAX ? value : value + 1)}});
}

void MailViewController::clickedButtonAtIndex(platform::Alert& /*alert*/, int buttonIndex) {
    if (buttonIndex == kRecommendIndex) UserContentCell::recommendToFriend();
}

void MailViewController::updateCellContent(TuanData* deal) {
    if (!deal || !deal->tuanContent()) return;
    const qsizetype index = mailArray_.indexOf(deal);
    if (index < 0) return;
    TuanData* stored = TuanData::getTuanData(*deal->tuanContent());
    log(QStringLiteral("updateCellContent %1").arg(*deal->tuanContent()));
    // The store keeps one object per deal, so this is the same deal unless it went away.
    if (stored) {
        mailArray_[index] = stored;
    } else {
        mailArray_.removeAt(index);
        searchIndex_.remove(deal);
    }
    // The memo may have changed, and the search finds deals by it.
    searchIndex_.setDeals(searchIndex_.deals());
    mainTableView()->reloadData();
}

void MailViewController::removeMailItem(TuanData* deal) {
    const qsizetype index = mailArray_.indexOf(deal);
    if (!deal || index < 0) return;
    mailArray_.removeAt(index);
    searchIndex_.remove(deal);
    mainTableView()->deleteRowsAtIndexPaths({platform::IndexPath{0, static_cast<int>(index)}},
                                            platform::TableView::RowAnimation::Right);
}

int MailViewController::numberOfSectionsInTableView(platform::TableView& /*tableView*/) {
    return 1;
}

int MailViewController::numberOfRowsInSection(platform::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(mailArray_.size());
}

double MailViewController::heightForRowAtIndexPath(platform::TableView& tableView,
                                                   const platform::IndexPath& path) {
    const TuanData* deal = mailArray_.value(path.row);
    if (!deal) return 0;
    // Measuring lays the whole message out; a reload asks for every row again, mostly for
    // texts measured before, so heights are kept by message and memo, for one width.
    const QString text = deal->tuanContent().value_or(QString());
    const int width = tableView.viewport()->width();
    if (width != measuredWidth_) {
        measuredHeights_.clear();
        measuredWidth_ = width;
    }
    const QString key = text + QChar(0x1f) + deal->comments().value_or(QStringLiteral("\x01"));
    const auto known = measuredHeights_.constFind(key);
    if (known != measuredHeights_.cend()) return *known;
    const double height = UserContentCell::measureCellHeight(text, deal->comments(),
                                                             UserContentCell::labelWidthFor(width));
    measuredHeights_.insert(key, height);
    return height;
}

platform::TableViewCell* MailViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& path) {
    auto* cell =
        static_cast<UserContentCell*>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        // A reused cell keeps the delegate it was made with.
        cell = new UserContentCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setDelegate(this);
    }
    // The cell takes the table's width before it lays the deal out.
    cell->resize(tableView.viewport()->width(), cell->height());
    cell->setContent(mailArray_.value(path.row));
    return cell;
}

void MailViewController::paintBackground() {
    const platform::Image image = ImageMaker::getCompositedVericalImage(
        backgroundView_, QStringLiteral("Information_area_1.png"),
        QStringLiteral("Information_area_2.png"), QStringLiteral("Information_area_3.png"));
    if (!image.isNull()) GeneralTool::drawBackground(backgroundView_, image);
}

void MailViewController::resizeEvent(QResizeEvent* event) {
    TableWithStatusButton::resizeEvent(event);
    backgroundView_->setGeometry(rect());
    if (platform::TableView* table = mainTableView()) table->setGeometry(rect());
    // The slices are composed for the view's size: a new size needs a new composition.
    if (isViewLoaded() && event->size() != event->oldSize()) paintBackground();
    // Row heights and cell layouts follow the width.
    if (isViewLoaded() && event->size().width() != event->oldSize().width()) {
        mainTableView()->reloadData();
    }
}

// The reminder settings: opened from the list's icon, the days kept, the calendar written.
#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

#include "DealListFixture.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/NavigationItem.h"
#include "store/DealDictionary.h"
#include "store/ReminderThresholds.h"
#include "ui/backup/BackupViewController.h"
#include "ui/list/MailViewController.h"
#include "ui/settings/ReminderSettingsViewController.h"

namespace {

class ReminderSettingsTest : public DealListFixture {
protected:
    // The file chooser is a static hook; clearing it keeps one test's chooser from reaching the
    // next.
    void TearDown() override {
        ReminderSettingsViewController::setFileChooser({});
        DealListFixture::TearDown();
    }

    // The list in the window, then a click on its icon and "提醒设置" in the icon's menu; the
    // screen it opened.
    ReminderSettingsViewController* openFromList() {
        // EXPECT rather than ASSERT, since the helper returns a pointer: each failure returns null
        // instead, which the caller's ASSERT_NE then stops on.
        MailViewController* list = showList();
        auto* icon = qobject_cast<QAbstractButton*>(list->navigationItem()->leftItem());
        EXPECT_NE(icon, nullptr);
        if (!icon) return nullptr;
        // click() works even on an icon that ignores mouse events, so the attribute is checked to
        // make sure a real click would reach it.
        EXPECT_FALSE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
        icon->click();
        const QList<platform::ActionSheet*> menus = platform::ActionSheet::visibleActionSheets();
        EXPECT_EQ(menus.size(), 1);
        if (menus.isEmpty()) return nullptr;
        EXPECT_TRUE(menus.last()->pressButtonWithTitle(QStringLiteral("提醒设置")));
        return qobject_cast<ReminderSettingsViewController*>(navigation->topViewController());
    }
};

TEST_F(ReminderSettingsTest, KeepsTheDaysTypedAndRefusesOthers) {
    ReminderSettingsViewController* screen = openFromList();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("提醒设置"));
    // The field opens with the default days "3,1,0".
    EXPECT_EQ(screen->daysField()->text(), QStringLiteral("3,1,0"));

    // Days may come in any order with spaces after the commas; they are saved largest first and
    // the field is rewritten to match, so "0, 7" becomes "7,0".
    screen->daysField()->setText(QStringLiteral("0, 7"));
    screen->saveButton()->click();
    EXPECT_EQ(ReminderThresholds::load(), (QList<int>{7, 0}));
    EXPECT_EQ(screen->daysField()->text(), QStringLiteral("7,0"));
    EXPECT_EQ(notices.last(), QStringLiteral("保存成功"));

    // An entry with a non-digit is refused as a whole: the saved days stay as they were and the
    // range notice is shown.
    screen->daysField()->setText(QStringLiteral("7,一"));
    screen->saveButton()->click();
    EXPECT_EQ(ReminderThresholds::load(), (QList<int>{7, 0}));
    EXPECT_EQ(notices.last(), QStringLiteral("请输入0到365的天数，用逗号分开"));
}

TEST_F(ReminderSettingsTest, ExportsThePrivateCalendarWhereChosen) {
    // The stored deal's end day is what the exported calendar must contain as an all-day start.
    ASSERT_TRUE(TuanData::addTuanData(makeDealDictionary(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注："))));
    ReminderSettingsViewController* screen = openFromList();
    ASSERT_NE(screen, nullptr);
    const QString path = dataDir.filePath(QStringLiteral("deals.ics"));
    QString answer;
    // The chooser returns answer as the chosen path; an empty answer acts as a cancelled dialog
    // and writes no file.
    ReminderSettingsViewController::setFileChooser([&](QWidget*) { return answer; });

    screen->exportButton()->click();  // cancelled
    EXPECT_FALSE(QFile::exists(path));

    answer = path;
    screen->exportButton()->click();
    EXPECT_EQ(notices.last(), QStringLiteral("导出成功"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray calendar = file.readAll();
    EXPECT_TRUE(calendar.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(calendar.contains("DTSTART;VALUE=DATE:20120630\r\n")) << calendar.toStdString();
    // The exported file is readable and writable by its owner only.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A path inside folders that do not exist cannot be written and brings the failure notice.
    answer = dataDir.filePath(QStringLiteral("no/such/folder/deals.ics"));
    screen->exportButton()->click();
    EXPECT_EQ(notices.last(), QStringLiteral("导出失败"));
}

TEST_F(ReminderSettingsTest, TheIconMenuAlsoOpensTheBackupScreen) {
    MailViewController* list = showList();
    // openIconMenu opens the same menu that a click on the icon opens.
    list->openIconMenu();
    const QList<platform::ActionSheet*> menus = platform::ActionSheet::visibleActionSheets();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.last()->numberOfButtons(), 3);  // backup, settings, cancel
    ASSERT_TRUE(menus.last()->pressButtonWithTitle(QStringLiteral("备份与恢复")));
    auto* backup = qobject_cast<BackupViewController*>(navigation->topViewController());
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(backup->title(), QStringLiteral("备份"));
}

}  // namespace

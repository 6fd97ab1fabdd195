// Correcting a deal on its memo screen: the list re-sorts and the change is uploaded.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "DealScreenFixture.h"
#include "platform/widgets/NavigationItem.h"
#include "store/DealDictionary.h"
#include "ui/entry/DealCorrectionFields.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/MailViewController.h"

namespace {

using testsupport::FixtureReply;

// The helpers store deals already marked synchronized, so the only upload a test sees is the one
// the correction triggers.
class CorrectDealTest : public DealScreenFixture {
protected:
    // An ASSERT in this static helper ends only the helper on failure, not the calling test. The
    // memo prefix passed here reappears in front of the stored comment.
    static void storeMessage(const QString& text) {
        ASSERT_TRUE(TuanData::addTuanData(makeDealDictionary(
            ParserSMS::parse(text.toUtf8().constData()), text, QStringLiteral("备注："))));
        ASSERT_TRUE(TuanData::markSynchronized(text));
    }

    // Gives the list's deals by message text, in the order the list currently holds them.
    static QStringList rows(const MailViewController& list) {
        QStringList texts;
        for (const TuanData* deal : list.mailArray()) texts << *deal->tuanContent();
        return texts;
    }

    // The memo screen is presented modally without animation, and its view is loaded at once so
    // that corrections() and its fields exist before the test uses them.
    InputSMSViewController* openMemoScreen(const QString& key) {
        auto* screen = new InputSMSViewController;
        screen->setType(InputSMSViewController::kTypeComments);
        screen->setTuanData(TuanData::getTuanData(key));
        ViewManager::presentModalView(screen, false);
        screen->loadViewIfNeeded();
        return screen;
    }
};

TEST_F(CorrectDealTest, ANewEndDateAndShopReSortTheListAndGoOut) {
    // Every request gets this success reply, which lets the upload mark the deal synchronized.
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok","ids":[{"id":"5"}]})"));
    storeMessage(kMeituan);   // ends 2012-06-30
    storeMessage(kDianping);  // ends 2012-07-31
    auto* list = new MailViewController;
    showWindow(list);
    list->loadViewIfNeeded();
    ASSERT_EQ(rows(*list), (QStringList{kMeituan, kDianping}));
    ASSERT_TRUE(fixture.requests().isEmpty()) << "both deals were backed up already";

    InputSMSViewController* screen = openMemoScreen(kMeituan);
    ASSERT_NE(screen->corrections(), nullptr);
    EXPECT_EQ(screen->corrections()->shopField()->text(), QStringLiteral("美团网"));
    // Picking a day sets the end to 23:59:59 of that day, and the expiry view shows it.
    screen->corrections()->pickDay(QDate(2012, 8, 15));
    EXPECT_EQ(screen->expireDateextView()->toPlainText(),
              InputSMSViewController::mediumDateText(
                  QDateTime(QDate(2012, 8, 15), QTime(23, 59, 59)).toSecsSinceEpoch()));
    // The trailing blank is expected to be trimmed when the shop is saved.
    screen->corrections()->shopField()->setText(QStringLiteral("俏江南 "));
    qobject_cast<QAbstractButton*>(screen->navigationItem()->rightItem())->click();

    const qint64 newEnd = QDateTime(QDate(2012, 8, 15), QTime(23, 59, 59)).toSecsSinceEpoch();
    const TuanData* deal = TuanData::getTuanData(kMeituan);
    EXPECT_EQ(deal->endDate(), newEnd);
    EXPECT_EQ(deal->tuanWebsite(), QStringLiteral("俏江南"));
    // The new end, 15 August, now falls after the other deal's 31 July, so the corrected deal
    // moves last.
    EXPECT_EQ(rows(*list), (QStringList{kDianping, kMeituan})) << "re-sorted at once";
    ASSERT_TRUE(waitForRequests(1));
    const QByteArray& body = fixture.requests().first().body;
    EXPECT_TRUE(body.contains(QStringLiteral("\"expire\":%1").arg(newEnd).toUtf8()))
        << body.toStdString();
    EXPECT_TRUE(body.contains(R"("storename":"俏江南")")) << body.toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&] { return deal->synchronized() == true; }));
}

TEST_F(CorrectDealTest, AMemoAloneChangesNoDateOrShop) {
    storeMessage(kMeituan);
    const qint64 end = *TuanData::getTuanData(kMeituan)->endDate();
    InputSMSViewController* screen = openMemoScreen(kMeituan);
    // A shop field holding only blanks leaves the stored shop unchanged, and the end date is left
    // alone as well.
    screen->corrections()->shopField()->setText(QStringLiteral("  "));  // emptied: kept
    screen->commetnsTextView()->setPlainText(QStringLiteral("周末"));
    qobject_cast<QAbstractButton*>(screen->navigationItem()->rightItem())->click();
    const TuanData* deal = TuanData::getTuanData(kMeituan);
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：周末"));
    EXPECT_EQ(deal->endDate(), end);
    EXPECT_EQ(deal->tuanWebsite(), QStringLiteral("美团网"));
}

}  // namespace

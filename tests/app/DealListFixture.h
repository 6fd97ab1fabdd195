#pragma once

#include <QPointer>
#include <QStringList>

#include "DealScreenFixture.h"
#include "store/DealDictionary.h"
#include "ui/list/MailViewController.h"

// The deal screens with the deal list to show, and a service that answers every upload "ok"
// without ids, which changes no deal.
class DealListFixture : public DealScreenFixture {
protected:
    void SetUp() override {
        DealScreenFixture::SetUp();
        fixture.replyToAll(testsupport::FixtureReply::answer(R"({"result":"ok"})"));
    }

    // The deal list loaded inside the window, as the launch shows it.
    MailViewController* showList() {
        auto* list = new MailViewController;
        navigation = showWindow(list);
        list->loadViewIfNeeded();
        return list;
    }

    // Stores the message as the import screen does: parsed, with the memo.
    static void storeMessage(const QString& text, const QString& memo = QStringLiteral("备注：")) {
        ASSERT_TRUE(TuanData::addTuanData(
            makeDealDictionary(ParserSMS::parse(text.toUtf8().constData()), text, memo)));
    }

    // The message texts of the list's rows, in their order.
    static QStringList rows(const MailViewController& list) {
        QStringList texts;
        for (const TuanData* deal : list.mailArray()) texts << *deal->tuanContent();
        return texts;
    }

    QPointer<CTabNavigationController> navigation;
};

#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

using Json = nlohmann::ordered_json;

// A fresh data folder and an empty resources folder (no seed) for each test, the clock
// fixed at 10:00 local time, and the log lines and notices captured.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        ASSERT_TRUE(resourcesDir.isValid());
        platform::Paths::setDocumentsDir(dataDir.path());
        platform::Paths::setResourcesDir(resourcesDir.path());
        platform::Clock::setFixedNow(kNow);
        platform::setLogSink([this](std::string_view line) {
            logLines << QString::fromUtf8(line.data(), qsizetype(line.size()));
        });
        GeneralTool::setNoticePresenter([this](const QString& title) { notices << title; });
    }

    void TearDown() override {
        SingletonMOContext::resetSingletonManager();
        GeneralTool::setNoticePresenter({});
        platform::setLogSink({});
        platform::Clock::setFixedNow(std::nullopt);
        platform::Paths::setDocumentsDir(QString());
        platform::Paths::setResourcesDir(QString());
    }

    // Closes the store and drops every object: the next call opens the file afresh.
    static void reopen() { SingletonMOContext::resetSingletonManager(); }

    // 23:59:59 local time, `days` days after today (negative: before).
    static qint64 endOfDay(int days) {
        const QDate day = QDateTime::fromSecsSinceEpoch(kNow).date().addDays(days);
        return QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch();
    }

    // A deal dictionary as the import builds it.
    static Json dealDictionary(const QString& text, qint64 expire,
                               const QString& memo = QStringLiteral("备注："),
                               const QString& shop = QStringLiteral("美团网")) {
        return Json{{"sms", text.toStdString()},
                    {"valid", 0},
                    {"expire", expire},
                    {"comments", memo.toStdString()},
                    {"storename", shop.toStdString()},
                    {"pictureID", "01"}};
    }

    static void addDeal(const QString& text, qint64 expire) {
        ASSERT_TRUE(TuanData::addTuanData(dealDictionary(text, expire))) << text.toStdString();
    }

    static QStringList contents(const QList<TuanData*>& deals) {
        QStringList texts;
        for (const TuanData* deal : deals) texts << deal->tuanContent().value_or(QString());
        return texts;
    }

    // 2026-03-10 10:00:00 in Asia/Shanghai, the tests' time zone.
    static constexpr qint64 kNow = 1773108000;

    QTemporaryDir dataDir;
    QTemporaryDir resourcesDir;
    QStringList logLines;
    QStringList notices;
};

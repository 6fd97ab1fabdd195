/*
 * Shared fixture for deal-cell tests. RecordingList is set as the cell's delegate and keeps, in
 * call order, each deal the cell asks it to update or remove. CellStage's constructor installs
 * process-wide settings and a broadcast observer before it builds the window, navigation
 * controller and cell, and its destructor releases the window first and then undoes the settings.
 * addDeal and endOfDay build the deals and expiry times the tests feed the cell.
 */
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ui/nav/CNavigationController.h"
#include "platform/base/Clock.h"
#include "platform/widgets/Image.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandler.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/HttpFixture.h"
#include "support/LogCapture.h"
#include "support/RootNavigation.h"
#include "ui/list/RemoveMailDelegate.h"
#include "ui/list/UserContentCell.h"
#include "util/GeneralTool.h"

// Stands in for the deal list: records what the cell tells it.
class RecordingList : public RemoveMailDelegate {
public:
    void updateCellContent(TuanData* deal) override { updated.push_back(deal); }
    void removeMailItem(TuanData* deal) override { removed.push_back(deal); }

    // Raw pointers in call order, duplicates kept; the list never deletes them.
    std::vector<TuanData*> updated;
    std::vector<TuanData*> removed;
};

// A deal cell on the application's window under the root navigation controller, a store
// in a fresh data folder, the build's skin as resources, the clock fixed at 2026-03-10
// 10:00 (Asia/Shanghai), the loopback fixture as the service, and the notices, log lines
// and MVN_UPDATE_TABLE_VIEW_MAIN posters recorded.
class CellStage : public testing::Test {
protected:
    static constexpr qint64 kNow = 1773108000;
    // Seconds in a day.
    static constexpr qint64 kDay = 86400;

    CellStage() {
        EXPECT_TRUE(dataDir.isValid());
        platform::Paths::setDocumentsDir(dataDir.path());
        platform::Paths::setResourcesDir(QStringLiteral(VIDI_BUILD_RESOURCES));
        // Emptied on both ends, so no image loaded in another test is reused.
        platform::Image::clearCache();
        platform::Clock::setFixedNow(kNow);
        GeneralTool::setNoticePresenter([this](const QString& text) { notices.append(text); });

        EXPECT_TRUE(service.isListening());
        manager.setProxy(QNetworkProxy::NoProxy);
        ConnectionHandler::setNetworkAccessManager(&manager);
        AddressRequestGenerater::setHostAddress(service.baseAddress());
        // Records the object of each table-reload broadcast; the handler captures this, so the
        // destructor removes the observer before the members go.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, MVN_UPDATE_TABLE_VIEW_MAIN, nullptr,
            [this](const platform::Notification& n) { updatePosters.push_back(n.object); });

        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        nav = testsupport::showRootNavigation(window.get(), root);

        // The cell is created with root as its parent argument and given the recording list as its
        // delegate.
        cell = new UserContentCell(root);
        cell->setDelegate(&list);
        cell->show();
    }

    ~CellStage() override {
        window.reset();
        // Runs deletions queued while the window was released before the store and network
        // settings are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        SingletonMOContext::resetSingletonManager();
        ConnectionHandler::setNetworkAccessManager(nullptr);
        AddressRequestGenerater::setHostAddress(QString());
        GeneralTool::setNoticePresenter({});
        platform::Clock::setFixedNow(std::nullopt);
        platform::Paths::setResourcesDir(QString());
        platform::Paths::setDocumentsDir(QString());
        platform::Image::clearCache();
    }

    // 23:59:59 local time, `days` days after today (negative: before).
    static qint64 endOfDay(int days) {
        // Uses the local date of kNow: endOfDay(0) is the last second of that day, endOfDay(-1) of
        // the day before.
        const QDate day = QDateTime::fromSecsSinceEpoch(kNow).date().addDays(days);
        return QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch();
    }

    // Stores a deal as the import does and returns it with the given state and end date
    // (saved), and the service's id when given.
    static TuanData* addDeal(const QString& text, qint64 endDate,
                             int state = TuanData::kStateActive,
                             const std::optional<QString>& memo = QStringLiteral("备注："),
                             const QString& picture = QStringLiteral("01"),
                             const std::optional<QString>& recordid = std::nullopt) {
        // ordered_json keeps the keys in insertion order, as written here.
        nlohmann::ordered_json dictionary{{"sms", text.toStdString()},
                                          {"valid", 0},
                                          {"expire", endDate},
                                          {"storename", "美团网"},
                                          {"pictureID", picture.toStdString()}};
        // Without a memo the dictionary has no comments key at all.
        if (memo) dictionary["comments"] = memo->toStdString();
        if (recordid) dictionary["id"] = recordid->toStdString();
        EXPECT_TRUE(TuanData::addTuanData(dictionary)) << text.toStdString();
        TuanData* deal = TuanData::getTuanData(text);
        // A failed add was already reported above; the caller gets null.
        if (!deal) return nullptr;
        if (recordid) TuanData::copyTuanData(dictionary, deal);
        // The state is set last and then saved, so the requested state is what the deal holds.
        deal->setTuanState(state);
        EXPECT_TRUE(TuanData::saveChangeToDB());
        return deal;
    }

    // Declared first, so the temporary folder outlives every other member in destruction.
    QTemporaryDir dataDir;
    testsupport::HttpFixture service;
    QNetworkAccessManager manager;
    testsupport::LogCapture log;
    QStringList notices;
    std::vector<const void*> updatePosters;
    RecordingList list;
    std::unique_ptr<platform::Window> window;
    // QPointer members read as null once their objects are deleted, instead of dangling.
    QPointer<platform::ViewController> root;
    QPointer<CNavigationController> nav;
    QPointer<UserContentCell> cell;
};

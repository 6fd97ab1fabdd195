#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "ui/nav/CNavigationController.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "support/LogCapture.h"
#include "support/RootNavigation.h"
#include "util/GeneralTool.h"

// Keeps the web engine on this machine: every request it would make is written down and
// blocked, so a share page's address can be checked without reaching the site.
class PageGuard : public QWebEngineUrlRequestInterceptor {
public:
    PageGuard() { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(this); }
    ~PageGuard() override {
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl().host() != QLatin1String("127.0.0.1")) info.block(true);
        requested.append(info.requestUrl());
    }

    QList<QUrl> requested;
};

// The application's window with its root navigation controller on screen (root screen
// "vidi"), a known service address, notices and log lines captured, and the given sending
// backend (none by default). ViewManager starts empty and everything is put back after.
class ShareStage : public testing::Test {
protected:
    ShareStage() {
        platform::MessageComposer::setBackend(nullptr);
        qunsetenv(platform::MessageComposer::kSmsCommandSetting);
        AddressRequestGenerater::setHostAddress(QStringLiteral("http://vidi.test:8080"));
        GeneralTool::setNoticePresenter([this](const QString& text) { notices.append(text); });

        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        nav = testsupport::showRootNavigation(window.get(), root);
    }

    ~ShareStage() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GeneralTool::setNoticePresenter({});
        AddressRequestGenerater::setHostAddress(QString());
        platform::MessageComposer::setBackend(nullptr);
    }

    void useBackend(RecordingBackend::Outcome outcome) {
        platform::MessageComposer::setBackend(std::make_unique<RecordingBackend>(sent, outcome));
    }

    // The composer presented over the navigation controller, if any.
    platform::MessageComposer* composer() const {
        return qobject_cast<platform::MessageComposer*>(nav->modalViewController());
    }

    testsupport::LogCapture log;
    QStringList notices;
    RecordingBackend::Record sent;
    std::unique_ptr<platform::Window> window;
    QPointer<platform::ViewController> root;
    QPointer<CNavigationController> nav;
};

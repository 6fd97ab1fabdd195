#include "platform/widgets/WebView.h"

#include <QNetworkRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include "platform/base/Log.h"

namespace platform {

WebView::WebView(QWidget* parent) : QWebEngineView(parent) {
    // loadingChanged carries the error text and tells a stopped load from a finished one,
    // which loadStarted/loadFinished do not.
    connect(page(), &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
}

WebView::~WebView() {
    // Tearing the page down (in the base class, after this) may end a load; nobody is to
    // hear of it any more.
    delegate_ = nullptr;
    disconnect(page(), nullptr, this, nullptr);
}

void WebView::loadRequest(const QNetworkRequest& request) {
    const QUrl url = request.url();
    if (url.isEmpty() || !url.isValid()) {
        log("WebView: not loading an invalid address: " + url.toString().toStdString());
        return;
    }
    QWebEngineHttpRequest httpRequest(url);
    for (const QByteArray& name : request.rawHeaderList()) {
        httpRequest.setHeader(name, request.rawHeader(name));
    }
    load(httpRequest);
}

void WebView::stopLoading() {
    stop();
}

void WebView::loadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // A load that replaces one still running ends that one first.
            if (loading_ && delegate_) {
                delegate_->webViewDidFailLoadWithError(*this, QStringLiteral("replaced"));
            }
            loading_ = true;
            if (delegate_) delegate_->webViewDidStartLoad(*this);
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (!loading_) return;
            loading_ = false;
            if (delegate_) delegate_->webViewDidFinishLoad(*this);
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (!loading_) return;
            loading_ = false;
            if (delegate_) {
                const QString error = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
                                          ? QStringLiteral("stopped")
                                          : info.errorString();
                delegate_->webViewDidFailLoadWithError(*this, error);
            }
            return;
    }
}

}  // namespace platform

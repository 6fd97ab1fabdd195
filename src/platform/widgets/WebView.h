#pragma once

#include <QString>
#include <QWebEngineView>

class QNetworkRequest;
class QWebEngineLoadingInfo;

namespace platform {

// An in-app browser (Qt WebEngine) that reports the start and the end of each page load
// to a delegate. Every start is followed by exactly one end: a finish, or a failure (a
// load that could not complete, or was stopped or replaced by another one). Pages opened
// later by the page itself (a form sent, a link followed) report their loads too.
class WebView : public QWebEngineView {
    Q_OBJECT
public:
    // Learns of the loads. Every operation is optional. Not owned by the view; the owner
    // clears the view's pointer (setDelegate(nullptr)) before it goes.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void webViewDidStartLoad(WebView& /*webView*/) {}
        virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
        // error describes the failure; the view keeps whatever it shows.
        virtual void webViewDidFailLoadWithError(WebView& /*webView*/, const QString& /*error*/) {}
    };

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    Delegate* delegate() const { return delegate_; }
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }

    // Loads the request's address with a GET carrying the request's raw headers. A request
    // whose URL is empty or invalid is not loaded (logged).
    void loadRequest(const QNetworkRequest& request);

    // Stops the load in progress, if any; the delegate (if still set) hears of a failure.
    void stopLoading();

    // Whether a load has started and not ended.
    bool isLoading() const { return loading_; }

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);

    Delegate* delegate_ = nullptr;
    bool loading_ = false;
};

}  // namespace platform

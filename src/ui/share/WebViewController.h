#pragma once

#include <QNetworkRequest>
#include <QPointer>

#include <optional>

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WebView.h"

// Shows one web page inside the application: a site's share page or a link from a deal's
// message. The caller sets requestObj (from AddressRequestGenerater::getExternalRequest)
// and opens the screen with ViewManager::presentModalView. While the first page loads, a
// grey wait indicator spins at the top centre; the network activity flag is on during
// every load, this first one and those the page starts later.
class WebViewController : public platform::ViewController, public platform::WebView::Delegate {
    Q_OBJECT
public:
    explicit WebViewController(QWidget* parent = nullptr);
    // Detaches from the browser view and stops its load first, so that no load event
    // reaches a controller that is going.
    ~WebViewController() override;

    // The page to load; set it before the screen is shown. Without one nothing loads.
    const std::optional<QNetworkRequest>& requestObj() const { return requestObj_; }
    void setRequestObj(const QNetworkRequest& request) { requestObj_ = request; }

    // The browser view, filling the screen; the controller is its delegate once the view
    // has loaded, until resetWebView().
    platform::WebView* webView() const { return webView_; }

    // A flag kept for callers; nothing in the program reads it.
    bool isWeiboAuthorize() const { return isWeiboAuthorize_; }
    void setIsWeiboAuthorize(bool weiboAuthorize) { isWeiboAuthorize_ = weiboAuthorize; }

    // The wait indicator while the first load runs; nullptr once it has ended.
    platform::ActivityIndicatorView* waitingIndicator() const { return waitingIndicator_; }

    // Becomes the browser view's delegate, loads requestObj, draws the background, and
    // shows the spinning indicator 10 points from the top, centred across the screen.
    void viewDidLoad() override;

    // Load events: a start turns the network activity flag on; a finish or a failure turns
    // it off and removes the wait indicator (a failure shows no message).
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webViewDidFailLoadWithError(platform::WebView& webView, const QString& error) override;

    // Stops being the browser view's delegate and stops any load. Safe to call again.
    void resetWebView();

    // For a caller that frees the view of a screen that is not shown (the platform itself
    // never does): resetWebView().
    void viewDidUnload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initializeBackground();
    void placeWaitingIndicator();
    void loadEnded();

    std::optional<QNetworkRequest> requestObj_;
    platform::WebView* webView_;
    bool isWeiboAuthorize_ = false;
    QPointer<platform::ActivityIndicatorView> waitingIndicator_;
};

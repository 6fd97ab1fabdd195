/*
 * Hosts a browser view that fills the controller with no margins, loads the stored request once
 * the view has loaded, and tracks that load with a spinning indicator and the application's
 * network-activity flag. The browser view reports start, finish and failure through the delegate
 * methods, and finish and failure share loadEnded. resetWebView detaches the delegate before it
 * stops the view. A resize recentres the indicator.
 */
#include "ui/share/WebViewController.h"

#include <QVBoxLayout>

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/Application.h"
#include "platform/widgets/Image.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"
#include "util/widgets/ImageMaker.h"

namespace {
// Distance in pixels from the controller's top edge to the indicator.
constexpr int kIndicatorTop = 10;

void setNetworkActivity(bool on) {
    platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(on);
}
}  // namespace

WebViewController::WebViewController(QWidget* parent)
    : platform::ViewController(parent), webView_(new platform::WebView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webView_);
}

WebViewController::~WebViewController() {
    resetWebView();
    requestObj_.reset();
}

void WebViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    webView_->setDelegate(this);
    // The delegate is set before loadRequest, so the start of this load already reaches
    // webViewDidStartLoad.
    if (requestObj_) webView_->loadRequest(*requestObj_);
    initializeBackground();

    waitingIndicator_ =
        new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, this);
    waitingIndicator_->show();
    waitingIndicator_->startAnimating();
    // Keeps the indicator stacked above its sibling, the web view.
    waitingIndicator_->raise();
    placeWaitingIndicator();
}

void WebViewController::initializeBackground() {
    const platform::Image background = ImageMaker::getCompositedVericalImage(
        this, QStringLiteral("Information_area_1.png"), QStringLiteral("Information_area_2.png"),
        QStringLiteral("Information_area_3.png"));
    if (!background.isNull()) GeneralTool::drawBackground(this, background);
}

void WebViewController::placeWaitingIndicator() {
    if (!waitingIndicator_) return;
    // Centres horizontally; for example, a width of 320 and an indicator 20 wide give x = 150.
    const int x = static_cast<int>((width() - waitingIndicator_->width()) * 0.5);
    waitingIndicator_->move(x, kIndicatorTop);
}

void WebViewController::resizeEvent(QResizeEvent* event) {
    platform::ViewController::resizeEvent(event);
    // Laid out before the screen had its final width: stay centred.
    placeWaitingIndicator();
}

void WebViewController::webViewDidStartLoad(platform::WebView& /*webView*/) {
    setNetworkActivity(true);
}

void WebViewController::webViewDidFinishLoad(platform::WebView& /*webView*/) {
    loadEnded();
}

void WebViewController::webViewDidFailLoadWithError(platform::WebView& /*webView*/,
                                                    const QString& /*error*/) {
    loadEnded();
}

void WebViewController::loadEnded() {
    setNetworkActivity(false);
    if (waitingIndicator_) {
        waitingIndicator_->stopAnimating();
        // The field is cleared right away, so a later finish or failure event finds no indicator
        // to stop.
        waitingIndicator_->deleteLater();
        waitingIndicator_ = nullptr;
    }
}

void WebViewController::resetWebView() {
    // Only a delegate can have turned the flag on, so the flag is left alone before viewDidLoad or
    // after an earlier reset.
    if (webView_->delegate() == this) {
        webView_->setDelegate(nullptr);
        // The load being stopped will not report its end to us any more, so the flag it
        // turned on is turned off here rather than left on for good.
        if (webView_->isLoading()) setNetworkActivity(false);
    }
    // Stops the view even when another object is its delegate.
    webView_->stopLoading();
}

void WebViewController::viewDidUnload() {
    resetWebView();
}

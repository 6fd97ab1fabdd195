/*
 * Keeps the icon badge number and an optional test opener in one shared state, created on first
 * use, and hands addresses to that opener or to QDesktopServices after a strict validity check.
 */
#include "platform/widgets/UiApplication.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace platform {

namespace {

struct State {
    int badgeNumber = 0;
    UiApplication::UrlOpener opener;
};

State& state() {
    static State value;
    return value;
}

}  // namespace

int UiApplication::applicationIconBadgeNumber() {
    return state().badgeNumber;
}

void UiApplication::setApplicationIconBadgeNumber(int number) {
    state().badgeNumber = number;
}

bool UiApplication::openURL(const QString& address) {
    // Checked before the opener, so an installed opener only ever receives non-empty, strictly
    // valid text.
    if (address.isEmpty() || !QUrl(address, QUrl::StrictMode).isValid()) return false;
    if (state().opener) return state().opener(address);
    QString systemAddress = address;
    const QString telWithSlashes = QStringLiteral("tel://");
    if (systemAddress.startsWith(telWithSlashes, Qt::CaseInsensitive)) {
        systemAddress = QStringLiteral("tel:") + systemAddress.mid(telWithSlashes.size());
    }
    return QDesktopServices::openUrl(QUrl(systemAddress));
}

void UiApplication::setUrlOpener(UrlOpener opener) {
    state().opener = std::move(opener);
}

}  // namespace platform

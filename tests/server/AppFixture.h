#pragma once

#include <QPointer>
#include <QTemporaryDir>

#include <optional>

#include "ServerFixture.h"
#include "service/ConnectionHandler.h"
#include "store/TuanData.h"

// A server test driven by the app itself: its deal store in the test's data folder, deals
// imported through its parser, uploads and state changes sent by its TuanDelegate.
class AppFixture : public ServerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Parses text as the import screen does and stores the deal (memo "备注："); the deal.
    TuanData* importMessage(const QString& text);

    // Waits until the handler's transfer has ended and its answer has been applied.
    static bool waitForEnd(ConnectionHandler* handler);

    // The server's record for the message text of this device's deal, by its id.
    QVariantMap recordOf(const TuanData& deal);

    // Coupon messages as group-buy sites send them (the parser recognises each).
    static QString message(int serial);

    QTemporaryDir resourcesFolder;  // empty: no seed store
};

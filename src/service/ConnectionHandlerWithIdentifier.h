#pragma once

#include <QVariant>

#include "service/ConnectionHandler.h"

// A ConnectionHandler that carries one caller-chosen value, the identifier, to the finish
// notification (payload key kIdentifier), so that the observer knows what the answer is
// about: the array of upload dictionaries of an upload (a nlohmann::ordered_json), or the
// key of the deal whose state was sent (a QString).
class ConnectionHandlerWithIdentifier : public ConnectionHandler {
    Q_OBJECT
public:
    using ConnectionHandler::ConnectionHandler;

    // Set before the transfer starts; an invalid QVariant (the default) means none, and then
    // the payload has no kIdentifier. Dropped once the transfer has ended.
    QVariant identifier() const { return identifier_; }
    void setIdentifier(const QVariant& identifier) { identifier_ = identifier; }

protected:
    void addToFinishPayload(QVariantMap& userInfo) const override;
    void dropTransferState() override;

private:
    QVariant identifier_;
};

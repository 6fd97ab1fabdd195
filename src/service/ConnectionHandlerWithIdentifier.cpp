/*
 * Puts the identifier into the finish payload only when one is set, and clears it after each
 * transfer ends.
 */
#include "service/ConnectionHandlerWithIdentifier.h"

void ConnectionHandlerWithIdentifier::addToFinishPayload(QVariantMap& userInfo) const {
    if (identifier_.isValid()) userInfo.insert(kIdentifier, identifier_);
}

void ConnectionHandlerWithIdentifier::dropTransferState() {
    identifier_ = QVariant();
}

#pragma once

#include "platform/widgets/MessageComposer.h"

// The composer screen that SMSSender opens: the platform's message composer, unchanged.
// (It is meant to stay upright on a phone; a desktop window does not turn, so there is
// nothing to hold.)
class MessageComposeViewController : public platform::MessageComposer {
    Q_OBJECT
public:
    explicit MessageComposeViewController(QWidget* parent = nullptr);
};

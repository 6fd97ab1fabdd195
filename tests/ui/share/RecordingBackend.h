#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/widgets/MessageComposer.h"

// A sending backend for tests: records every message and answers as told, now or when
// the test calls answer().
class RecordingBackend : public platform::MessageComposer::Backend {
public:
    enum class Outcome { Sent, Failed, Later };

    struct Message {
        QStringList recipients;
        QString body;
    };

    // The records outlive the backend, which the composer's registry owns.
    struct Record {
        QList<Message> messages;
        std::function<void(bool)> pending;
    };

    RecordingBackend(Record& record, Outcome outcome) : record_(record), outcome_(outcome) {}

    void send(const QStringList& recipients, const QString& body,
              std::function<void(bool sent)> done) override {
        record_.messages.append({recipients, body});
        switch (outcome_) {
            case Outcome::Sent:
                done(true);
                return;
            case Outcome::Failed:
                done(false);
                return;
            case Outcome::Later:
                record_.pending = std::move(done);
                return;
        }
    }

private:
    Record& record_;
    Outcome outcome_;
};

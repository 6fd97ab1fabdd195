#pragma once

#include <QString>

#include <optional>

// The recovery code of a backup is the device id under which the service keeps it (a UUID):
// whoever has it can read and change that backup.
class RecoveryCode {
public:
    RecoveryCode() = delete;

    // The device id in a code as a person may type or paste it: 32 hexadecimal digits in any
    // case, with blanks, dashes or line breaks anywhere. Null for anything else.
    static std::optional<QString> parse(const QString& text);

    // The id in eight groups of four upper-case digits ("09CC 5A7E ... 1C34"), to read out
    // or copy; parse() reads it back.
    static QString grouped(const QString& deviceId);
};

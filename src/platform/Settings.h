#pragma once

#include <QString>

namespace platform {

// The program's named text settings (service address, folders, keys, ...). Each has a
// built-in default at its point of use; the environment variable of the same name
// overrides it, and a value set from a command-line flag overrides both.
// Every setting is documented in the README.
class Settings {
public:
    Settings() = delete;

    // The value of the setting named by its environment variable (e.g. "VIDI_SERVICE_URL").
    static QString value(const QString& name, const QString& builtInDefault = QString());

    // Sets the value from a command-line flag; an empty value clears the override.
    static void set(const QString& name, const QString& value);
};

}  // namespace platform

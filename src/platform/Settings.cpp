/*
 * Resolves each named setting from a process-wide override table filled by set(), then the
 * same-named environment variable, then the caller's built-in default.
 */
#include "platform/Settings.h"

#include <QHash>

namespace platform {

namespace {
QHash<QString, QString>& overrides() {
    static QHash<QString, QString> values;
    return values;
}
}  // namespace

QString Settings::value(const QString& name, const QString& builtInDefault) {
    const QString fromFlag = overrides().value(name);
    // An empty override or environment value counts as unset and falls through to the next source.
    if (!fromFlag.isEmpty()) return fromFlag;
    const QString fromEnv = qEnvironmentVariable(name.toLatin1().constData());
    if (!fromEnv.isEmpty()) return fromEnv;
    return builtInDefault;
}

void Settings::set(const QString& name, const QString& value) {
    if (value.isEmpty()) {
        overrides().remove(name);
    } else {
        overrides().insert(name, value);
    }
}

}  // namespace platform

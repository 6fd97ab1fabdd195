#pragma once

#include <QLatin1String>

// The program's own notification names, posted with the poster as object on
// platform::NotificationCenter::defaultCenter() and observed by the deal list.

// Reload the deal list from the store.
inline constexpr QLatin1String MVN_UPDATE_TABLE_VIEW_MAIN{"MVN_UPDATE_TABLE_VIEW_MAIN"};

// Upload every deal that the service has not acknowledged yet.
inline constexpr QLatin1String MVN_UPLOAD_UNSYNCHRONIZED_DATA{"MVN_UPLOAD_UNSYNCHRONIZED_DATA"};

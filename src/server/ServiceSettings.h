#pragma once

#include <QString>
#include <QtGlobal>

// What the service answers that is not stored: the version offered to the app on activation,
// and the request limits.
struct ServiceSettings {
    // "latestver": the app shows its update alert when this differs from its own version.
    QString latestVersion = QStringLiteral("iphone-1.0.2");
    QString updateUrl;        // "updateurl": where the app sends the user to update
    bool mustUpdate = false;  // "mustupdate": "1" when the update is mandatory, else "0"
    QString updateInfo;       // "updateinfo": the update alert's message

    // Requests whose body, or whose request line and headers, are larger than these are
    // refused (errtype 3).
    qint64 maxBodyBytes = 1024 * 1024;
    qint64 maxHeadBytes = 64 * 1024;

    // A page of "listsms" holds at most this many records (and the request's "limit" may ask
    // for fewer), and stops early once its records pass maxPageBytes of JSON; a page always
    // holds at least one record when any is left, so a single large one still comes back.
    int maxPageRecords = 500;
    qint64 maxPageBytes = 1024 * 1024;

    // A testing aid, never for production: addsms stores the deals and then withholds its
    // answer, as if the server died between the two (environment VIDI_SERVER_TEST_STALL_ADDSMS).
    bool stallUploads = false;
};

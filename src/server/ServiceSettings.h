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

    // Time limits of a request, as deadlines: its request line and headers must arrive within
    // headTimeoutMs of the server waiting for them (an idle keep-alive connection is closed
    // then), its body within bodyTimeoutMs after its head, and its answer must be taken within
    // bodyTimeoutMs.
    qint64 headTimeoutMs = 10'000;
    qint64 bodyTimeoutMs = 60'000;
    // Open connections at most; more are answered errtype 14 and closed at once. The server
    // lowers it to what its descriptor limit leaves room for.
    int maxConnections = 1000;

    // Threads that read and answer requests.
    int workers = 2;
    // PostgreSQL connections that write, each committing its own groups: more of them keep
    // more commits in flight while each waits for its WAL flush. SQLite always writes
    // through one connection.
    int databaseConnections = 8;
    // How long a writer waits for more writes to join a group before committing it.
    qint64 groupWaitUs = 0;

    // A testing aid, never for production: addsms stores the deals and then withholds its
    // answer, as if the server died between the two (environment VIDI_SERVER_TEST_STALL_ADDSMS).
    bool stallUploads = false;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// One HTTP request as the service sees it, free of the HTTP server's types.
struct ServiceRequest {
    enum class Method { Get, Post, Other };

    Method method = Method::Get;
    QString path;     // the address's path, e.g. "/fvandel.php"
    QUrlQuery query;  // its query, values still percent-encoded
    QByteArray body;
    qint64 headBytes = 0;  // the size of the request line and headers
};

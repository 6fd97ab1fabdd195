#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

#include <http_parser.h>

#include "server/ErrorType.h"
#include "server/ServiceRequest.h"

// Reads one HTTP/1.x request at a time from the bytes of a connection, on the Debian
// http-parser library, and holds it to the service's limits:
// - the request line and headers may take at most maxHeadBytes, counted over every piece they
//   arrive in;
// - the body may take at most maxBodyBytes, whether its length is declared (refused as soon as
//   the head is read) or it comes in chunks (refused once it has grown past the limit).
// A request that breaks the syntax (two Content-Length headers, a bad chunk size, a
// Content-Length beside "Transfer-Encoding: chunked", ...) fails as MalformedRequest.
class HttpRequestParser {
public:
    enum class State { Incomplete, Complete, Failed };

    HttpRequestParser(qint64 maxHeadBytes, qint64 maxBodyBytes);
    HttpRequestParser(const HttpRequestParser&) = delete;
    HttpRequestParser& operator=(const HttpRequestParser&) = delete;

    // Reads from data, stopping at the end of a request: the bytes after it (a pipelined
    // next request) are not used. Gives the number of bytes used. Once Complete or Failed,
    // reads nothing until reset().
    std::size_t feed(const char* data, std::size_t size);

    State state() const { return state_; }
    // Why the request failed: BodyTooLarge or MalformedRequest.
    ErrorType failure() const { return failure_; }
    // True once the request line and headers have been read.
    bool headComplete() const { return headComplete_; }
    // True when some byte of the current request has been read.
    bool started() const { return headBytes_ > 0; }

    // The request, once Complete (method, path, query, body and head size); while it is not,
    // as much of the request line as has been read (for the log of a refusal).
    ServiceRequest request() const;
    // Whether the connection may carry another request after this one's answer.
    bool keepAlive() const;

    // Gets ready for the connection's next request.
    void reset();

private:
    static int onMessageBegin(http_parser* parser);
    static int onUrl(http_parser* parser, const char* at, std::size_t length);
    static int onHeadersComplete(http_parser* parser);
    static int onBody(http_parser* parser, const char* at, std::size_t length);
    static int onMessageComplete(http_parser* parser);

    const qint64 maxHeadBytes_;
    const qint64 maxBodyBytes_;
    http_parser parser_;
    http_parser_settings settings_;
    State state_ = State::Incomplete;
    ErrorType failure_ = ErrorType::MalformedRequest;
    bool headComplete_ = false;
    bool messageComplete_ = false;
    qint64 headBytes_ = 0;
    QByteArray target_;
    QByteArray body_;
};

#include "server/HttpRequestParser.h"

#include <QUrl>

#include <climits>
#include <cstring>

namespace {

HttpRequestParser* self(http_parser* parser) {
    return static_cast<HttpRequestParser*>(parser->data);
}

}  // namespace

HttpRequestParser::HttpRequestParser(qint64 maxHeadBytes, qint64 maxBodyBytes)
    : maxHeadBytes_(maxHeadBytes), maxBodyBytes_(maxBodyBytes) {
    std::memset(&settings_, 0, sizeof settings_);
    settings_.on_message_begin = &HttpRequestParser::onMessageBegin;
    settings_.on_url = &HttpRequestParser::onUrl;
    settings_.on_headers_complete = &HttpRequestParser::onHeadersComplete;
    settings_.on_body = &HttpRequestParser::onBody;
    settings_.on_message_complete = &HttpRequestParser::onMessageComplete;
    reset();
}

void HttpRequestParser::reset() {
    http_parser_init(&parser_, HTTP_REQUEST);
    parser_.data = this;
    state_ = State::Incomplete;
    failure_ = ErrorType::MalformedRequest;
    headComplete_ = false;
    messageComplete_ = false;
    headBytes_ = 0;
    // Fresh buffers: a large body's memory goes back now, not with the connection.
    target_ = QByteArray();
    body_ = QByteArray();
}

std::size_t HttpRequestParser::feed(const char* data, std::size_t size) {
    std::size_t used = 0;
    while (state_ == State::Incomplete && used < size) {
        const std::size_t parsed =
            http_parser_execute(&parser_, &settings_, data + used, size - used);
        const http_errno error = HTTP_PARSER_ERRNO(&parser_);
        if (error != HPE_OK && error != HPE_PAUSED) {
            // The library's own head limit (80 KiB) is above ours, but a head that large in
            // one piece meets it first.
            if (error == HPE_HEADER_OVERFLOW) failure_ = ErrorType::BodyTooLarge;
            state_ = State::Failed;
            return used + parsed;
        }
        // The parser stops on the byte that ends the head (without using it) and after the
        // byte that ends the request: see onHeadersComplete and onMessageComplete.
        const bool headEndsHere = error == HPE_PAUSED && !messageComplete_;
        if (!headComplete_ || headEndsHere) headBytes_ += qint64(parsed) + (headEndsHere ? 1 : 0);
        used += parsed;
        if (headBytes_ > maxHeadBytes_) {
            failure_ = ErrorType::BodyTooLarge;
            state_ = State::Failed;
            return used;
        }
        if (error == HPE_PAUSED) http_parser_pause(&parser_, 0);
        if (headEndsHere) {
            headComplete_ = true;
            const bool chunked = (parser_.flags & F_CHUNKED) != 0;
            if (!chunked && parser_.content_length != ULLONG_MAX &&
                parser_.content_length > quint64(maxBodyBytes_)) {
                failure_ = ErrorType::BodyTooLarge;
                state_ = State::Failed;
                return used;
            }
        }
        if (messageComplete_) state_ = State::Complete;
    }
    return used;
}

int HttpRequestParser::onMessageBegin(http_parser* parser) {
    // The parser starts each request afresh (a keep-alive connection's next one).
    HttpRequestParser* reader = self(parser);
    reader->target_.clear();
    reader->body_.clear();
    return 0;
}

int HttpRequestParser::onUrl(http_parser* parser, const char* at, std::size_t length) {
    self(parser)->target_.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onHeadersComplete(http_parser* parser) {
    // Stop here, so that feed() sees where the head ends and can judge its size and the
    // declared body's before any of the body is read.
    http_parser_pause(parser, 1);
    return 0;
}

int HttpRequestParser::onBody(http_parser* parser, const char* at, std::size_t length) {
    HttpRequestParser* reader = self(parser);
    if (reader->body_.size() + qint64(length) > reader->maxBodyBytes_) {
        reader->failure_ = ErrorType::BodyTooLarge;
        return 1;
    }
    reader->body_.append(at, qsizetype(length));
    return 0;
}

int HttpRequestParser::onMessageComplete(http_parser* parser) {
    // One request at a time: the bytes after it wait until this one is answered.
    self(parser)->messageComplete_ = true;
    http_parser_pause(parser, 1);
    return 0;
}

ServiceRequest HttpRequestParser::request() const {
    ServiceRequest request;
    switch (parser_.method) {
        case HTTP_GET:
            request.method = ServiceRequest::Method::Get;
            break;
        case HTTP_POST:
            request.method = ServiceRequest::Method::Post;
            break;
        default:
            request.method = ServiceRequest::Method::Other;
    }
    const QUrl url = QUrl::fromEncoded(target_);
    request.path = url.path();
    request.query = QUrlQuery(url);
    request.body = body_;
    request.headBytes = headBytes_;
    return request;
}

bool HttpRequestParser::keepAlive() const {
    return state_ == State::Complete && parser_.upgrade == 0 && http_should_keep_alive(&parser_);
}

// GeneralTool::convertNotificationToDictionary lives with the transfers whose notification
// it reads; the rest of the service helpers are in src/util/GeneralToolService.cpp.

#include "service/GeneralToolNotification.h"

#include <QStringDecoder>

#include "platform/base/Log.h"
#include "platform/NotificationCenter.h"
#include "service/AnswerEnvelope.h"
#include "service/ConnectionHandler.h"
#include "util/GeneralTool.h"

using nlohmann::ordered_json;

namespace {

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Stateless decoding judges the bytes as one complete text, so a multi-byte sequence cut off
    // at the end counts as an error instead of being held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

std::string dumpForLog(const ordered_json& value) {
    // An indent of -1 gives a single line, and replace puts substitutes in place of invalid UTF-8
    // in strings so that dump does not throw.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

std::optional<ordered_json> GeneralTool::convertNotificationToDictionary(
    const platform::Notification& notification) {
    const QVariant data = notification.userInfo.value(ConnectionHandler::kReceivedData);
    // Only a QByteArray counts: a failure payload without the key, or another type stored under
    // it, gives null.
    if (!data.isValid() || data.typeId() != QMetaType::QByteArray) {
        platform::log("WARNING: The data is nil, no action is needed!");
        return std::nullopt;
    }
    const QByteArray bytes = data.toByteArray();
    const std::optional<QString> text = decodeUtf8(bytes);
    // The text is logged before any JSON check, so an unparsable answer still shows in the log;
    // bytes that are not UTF-8 log "(null)".
    platform::log(text ? text->toStdString() : std::string("(null)"));
    if (!text) return std::nullopt;

    // The bytes are parsed a second time here; the decoded text serves only the log and the UTF-8
    // check.
    AnswerEnvelope answer = AnswerEnvelope::decode(bytes);
    if (answer.result == AnswerEnvelope::Result::kOk) return std::move(answer.object);
    if (answer.result != AnswerEnvelope::Result::kError) return std::nullopt;

    platform::log("WARNING: The responese is with error: \n" + dumpForLog(answer.object));
    const auto errtype = answer.object.find("errtype");
    if (errtype == answer.object.end() || !errtype->is_number()) processAsServerError();
    return std::nullopt;
}

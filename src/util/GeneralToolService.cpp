#include <QStringDecoder>

#include <cmath>
#include <string_view>

#include "platform/Device.h"
#include "util/GeneralTool.h"

using nlohmann::ordered_json;

namespace {

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// True when the text opens more than limit arrays and objects inside one another. Counting
// brackets outside strings first keeps a hostile answer from building a deep tree at all.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Whether JSON text can say exactly this value: finite numbers, no binary values, nesting
// within the limit. The depth bound also bounds this recursion.
bool expressible(const ordered_json& value, int depth) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_binary()) return false;
    if (!value.is_structured()) return true;
    if (depth >= GeneralTool::kJsonMaxDepth) return false;
    for (const ordered_json& element : value) {
        if (!expressible(element, depth + 1)) return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<QByteArray> GeneralTool::convertObjectToJsonData(const ordered_json& object) {
    if (!object.is_structured() || !expressible(object, 0)) return std::nullopt;
    try {
        // Not ASCII-only: Chinese and every other character travel as their UTF-8 bytes.
        // The strict handler refuses texts that are not valid UTF-8.
        return QByteArray::fromStdString(
            object.dump(-1, ' ', false, ordered_json::error_handler_t::strict));
    } catch (const ordered_json::exception&) {
        return std::nullopt;
    }
}

std::optional<ordered_json> GeneralTool::convertJsonDataToObject(const QByteArray& utf8) {
    // The parser takes a NUL byte for the end of the input and would ignore what follows;
    // valid JSON holds no raw NUL anywhere.
    if (utf8.contains('\0')) return std::nullopt;
    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
    if (nestsDeeperThan(text, kJsonMaxDepth)) return std::nullopt;
    try {
        ordered_json value = ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (const ordered_json::exception&) {
        return std::nullopt;
    }
}

QString GeneralTool::encodeAsURIComponent(const QString& text) {
    // toPercentEncoding keeps letters, digits and - . _ ~; the rest of the characters legal
    // in an address (RFC 2396) are kept too, then "&" is encoded after all so that the value
    // cannot end the query pair.
    QByteArray encoded = text.toUtf8().toPercentEncoding("!*'();/?:@&=+$,");
    encoded.replace('&', "%26");
    return QString::fromLatin1(encoded);
}

std::optional<QString> GeneralTool::decodeFromURLComponent(const QString& text) {
    // Written out because QByteArray::fromPercentEncoding turns "%zz" into a made-up byte.
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const int high = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
        const int low = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
        if (in[i] == '%' && high >= 0 && low >= 0) {
            out.append(char(high * 16 + low));
            i += 2;
        } else {
            out.append(in[i]);
        }
    }
    return decodeUtf8(out);
}

QString GeneralTool::getSystemVersion() {
    return platform::Device::systemVersion();
}

#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <utility>

// One segment of a message text: a piece of the text and whether that piece is a link
// (a web address, or a run of seven or more digits). Joined in order, the segments of a
// message give back the message exactly.
class DSStyleString {
public:
    DSStyleString() = default;
    DSStyleString(QString string, bool isUrl) : string_(std::move(string)), isUrl_(isUrl) {}

    const QString& string() const { return string_; }
    void setString(const QString& string) { string_ = string; }

    bool isUrl() const { return isUrl_; }
    void setIsUrl(bool isUrl) { isUrl_ = isUrl; }

    friend bool operator==(const DSStyleString&, const DSStyleString&) = default;

    // The list as a JSON array of {"text": ..., "isUrl": ...} objects, in order.
    static nlohmann::ordered_json toJson(const QList<DSStyleString>& segments);

private:
    QString string_;
    bool isUrl_ = false;
};

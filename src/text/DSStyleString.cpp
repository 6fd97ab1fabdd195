/*
 * Turns a list of text segments into a JSON array with one object per segment, in order, with the
 * text as UTF-8.
 */
#include "text/DSStyleString.h"

nlohmann::ordered_json DSStyleString::toJson(const QList<DSStyleString>& segments) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DSStyleString& segment : segments) {
        nlohmann::ordered_json item;
        item["text"] = segment.string().toStdString();  // UTF-8
        item["isUrl"] = segment.isUrl();
        list.push_back(std::move(item));
    }
    return list;
}

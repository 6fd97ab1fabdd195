#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace platform {

// Small settings files: a dictionary of strings stored as an XML property list
//   <plist version="1.0"><dict><key>countKey</key><string>2</string></dict></plist>
class PropertyList {
public:
    using Dictionary = QMap<QString, QString>;

    PropertyList() = delete;

    // The file's top-level dictionary, or std::nullopt when the file is missing,
    // unreadable, not a well-formed property list or its top level is not a dictionary.
    // An empty dictionary is a dictionary (distinct from nullopt). Values written as
    // <string>, <integer> or <real> are read as their text; entries of any other kind
    // (arrays, nested dictionaries, data, dates, booleans) are left out.
    static std::optional<Dictionary> readDictionary(const QString& path);

    // Writes the dictionary atomically: a reader sees the old file or the whole new one,
    // never a part. False when the file cannot be written (the old one is then kept).
    static bool writeDictionary(const QString& path, const Dictionary& dictionary);
};

}  // namespace platform

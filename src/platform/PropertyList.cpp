#include "platform/PropertyList.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform {

namespace {

bool isTextValue(QStringView element) {
    return element == u"string" || element == u"integer" || element == u"real";
}

// Reads the entries of the <dict> the reader stands on, up to its end tag.
std::optional<PropertyList::Dictionary> readEntries(QXmlStreamReader& xml) {
    PropertyList::Dictionary dictionary;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key") return std::nullopt;
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement()) return std::nullopt;
        if (isTextValue(xml.name())) {
            dictionary.insert(key, xml.readElementText());
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) return std::nullopt;
    return dictionary;
}

}  // namespace

std::optional<PropertyList::Dictionary> PropertyList::readDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement()) return std::nullopt;
    if (xml.name() == u"plist" && !xml.readNextStartElement()) return std::nullopt;
    if (xml.name() != u"dict") return std::nullopt;
    std::optional<Dictionary> dictionary = readEntries(xml);
    // The rest of the document must be well-formed too: a file cut short is not a
    // dictionary, even when its first entries could be read.
    while (dictionary && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) return std::nullopt;
    }
    if (xml.hasError()) return std::nullopt;
    return dictionary;
}

bool PropertyList::writeDictionary(const QString& path, const Dictionary& dictionary) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The files live in the private data folder and are private themselves, whatever the
    // umask: set on the temporary file, so the file is never readable by others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1);  // one tab per level
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("dict"));
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        xml.writeTextElement(QStringLiteral("key"), entry.key());
        xml.writeTextElement(QStringLiteral("string"), entry.value());
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace platform

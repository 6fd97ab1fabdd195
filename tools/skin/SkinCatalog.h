#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "SkinImage.h"

namespace skin {

// A shop icon: the icon id as written after the TAB in storename.txt (the image is
// "<id>.png"), the glyph it shows and its colour. Add a row to add an icon.
// A group-buy site's badge: the site's colour with one character of its name on it.
struct ShopIcon {
    QString id;     // the site's icon id in the shop file
    QString glyph;  // the character
    QColor colour;  // the badge
    QColor ink;     // the character's colour
    QString site;   // whose badge, for whoever edits the table
};

const std::vector<ShopIcon>& shopIcons();

// Every image the program loads by name, each once. Built on first use.
const std::vector<SkinImage>& catalog();

// The catalog entry named `name` (without ".png"), or nullptr.
const SkinImage* findImage(const QString& name);

}  // namespace skin

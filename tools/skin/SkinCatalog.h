#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "SkinImage.h"

namespace skin {

// A shop icon: the icon id as written after the TAB in storename.txt (the image is
// "<id>.png"), the glyph it shows and its colour. Add a row to add an icon.
struct ShopIcon {
    QString id;
    QString glyph;
    QColor colour;
    QString topic;  // what kind of shop, for whoever edits the table
};

const std::vector<ShopIcon>& shopIcons();

// Every image the program loads by name, each once. Built on first use.
const std::vector<SkinImage>& catalog();

// The catalog entry named `name` (without ".png"), or nullptr.
const SkinImage* findImage(const QString& name);

}  // namespace skin

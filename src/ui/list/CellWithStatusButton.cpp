/*
 * Builds the cell with its reuse identifier; the status delegate starts unset.
 */
#include "ui/list/CellWithStatusButton.h"

CellWithStatusButton::CellWithStatusButton(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(reuseIdentifier, parent) {}

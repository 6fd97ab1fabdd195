#pragma once

#include <QWidget>

namespace platform {

// The application's one window: phone-sized (320 points wide), resizable.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
};

}  // namespace platform

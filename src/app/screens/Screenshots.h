#pragma once

#include <QString>

#include <functional>
#include <vector>

class ScreenshotStage;

// One screenshot: its file name (without ".png") and what it puts on a fresh stage before
// the window is taken.
struct Screenshot {
    QString name;
    std::function<void(ScreenshotStage& stage)> setScene;
};

// Every screenshot, in the order they are taken. A new screen is one scene function in
// Screenshots.cpp and one row in this list.
std::vector<Screenshot> screenshots();

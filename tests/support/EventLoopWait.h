#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Runs the event loop (deferred deletions included) until condition holds or the deadline
// has passed; gives the condition's last value.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Runs the event loop for the given time, e.g. to show that something does not happen.
void spinEventLoop(std::chrono::milliseconds duration);

}  // namespace testsupport

#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The program's one source of "now", in whole seconds since 1970.
// Tests and the CLI's --now fix it; otherwise it follows time().
class Clock {
public:
    Clock() = delete;

    // The current time: the fixed time when one is set, else time(nullptr).
    static std::int64_t now();

    // The calendar year of now() in local time (e.g. 2026).
    static int currentLocalYear();

    // Fixes now() to the given seconds; std::nullopt returns to the real clock.
    static void setFixedNow(std::optional<std::int64_t> seconds);
};

}  // namespace platform

#pragma once

#include "values/Date.h"

namespace mirelan {

// Today's local date. The window asks this and nothing else, so tests can set
// the day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Today() const = 0;
};

// Reads the system time in the local time zone (so faketime works too).
class SystemClock final : public Clock {
public:
    Date Today() const override;
};

}  // namespace mirelan

/*
 * Gives code that takes a Clock a date the test sets and can change.
 */
#pragma once

#include "platform/Clock.h"

namespace mirelan::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(Date today) : today(today) {}
    Date Today() const override { return today; }
    Date today;
};

}  // namespace mirelan::test

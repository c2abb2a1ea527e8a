#pragma once

namespace mirelan {

// A calendar date; the only parts of a time stamp the program looks at.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const Date&, const Date&) = default;
};

}  // namespace mirelan

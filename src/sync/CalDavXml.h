#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirelan::sync {

// One <response> of a WebDAV multistatus answer, with the properties the
// client asks for. A property the server did not give (or gave with a status
// other than 200) is empty.
struct DavResponse {
    std::string href;             // as sent, percent-encoded
    int status = 0;               // the response's own <status> (a removed member), else 0
    bool isCollection = false;
    bool isCalendar = false;
    bool compsGiven = false;      // the server named the components the calendar takes
    bool holdsTodos = false;      // ... and VTODO is one of them
    std::string displayName;
    std::string etag;
    std::string calendarData;
    bool hasCalendarData = false;
    std::string principalHref;    // current-user-principal
    std::string calendarHomeHref; // calendar-home-set
    std::string lastModified;     // getlastmodified, as sent
};

struct DavMultiStatus {
    std::vector<DavResponse> responses;
    std::string syncToken;
};

// Parses a multistatus body. nullopt with `error` ("line L: reason") when it
// is not well-formed XML or not a multistatus.
std::optional<DavMultiStatus> ParseMultiStatus(const std::string& body, std::string* error);

// "HTTP/1.1 404 Not Found" gives 404; 0 when unreadable.
int ParseStatusLine(const std::string& line);

// Text escaped for an XML element's content.
std::string XmlEscape(const std::string& text);

}  // namespace mirelan::sync

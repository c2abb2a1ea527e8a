/*
 * Turns a WebDAV server's XML answers into DavResponse records, and escapes text for XML.
 * ParseMultiStatus moves one forward-only reader through the document and hands it down to
 * ReadResponse, ReadProp and ReadInnerHref. Each helper starts on an element's start tag and must
 * leave the reader at that element's end tag, or the caller's loop loses its level. The helpers
 * report no XML errors themselves: an error ends their loops, and ParseMultiStatus checks for it
 * once at the end.
 */
#include "sync/CalDavXml.h"

#include <QString>
#include <QXmlStreamReader>

#include "language/TerminalLanguage.h"

namespace mirelan::sync {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// Compares the resolved namespace, not the prefix, so <d:href> and <href xmlns="DAV:"> both match
// when they name the same namespace.
bool Is(const QXmlStreamReader& xml, const QString& ns, const char* name)
{
    return xml.namespaceUri() == ns && xml.name() == QLatin1String(name);
}

// The properties of one <propstat>, read into `into` only when its status
// says 200: a 404 propstat lists what the server lacks.
struct PropValues {
    bool isCollection = false, isCalendar = false, compsGiven = false, holdsTodos = false;
    std::string displayName, etag, calendarData, principal, home, lastModified;
    bool hasCalendarData = false;
};

// The href inside the element the reader is on (current-user-principal,
// calendar-home-set), the first one.
std::string ReadInnerHref(QXmlStreamReader& xml)
{
    std::string href;
    while (xml.readNextStartElement()) {
        // Later hrefs are skipped rather than ending the loop, so that the reader still arrives at
        // the outer element's end tag.
        if (Is(xml, kDav, "href") && href.empty())
            href = xml.readElementText().trimmed().toStdString();
        else
            xml.skipCurrentElement();
    }
    return href;
}

void ReadProp(QXmlStreamReader& xml, PropValues& v)
{
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "resourcetype")) {
            while (xml.readNextStartElement()) {
                if (Is(xml, kDav, "collection")) v.isCollection = true;
                if (Is(xml, kCalDav, "calendar")) v.isCalendar = true;
                // Also runs after a match, since nothing above moves the reader off the element.
                xml.skipCurrentElement();
            }
        } else if (Is(xml, kDav, "displayname")) {
            // Child elements are allowed here: by default readElementText raises an error on one,
            // and markup in a name would then cost the whole answer.
            v.displayName = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
        } else if (Is(xml, kDav, "getetag")) {
            v.etag = xml.readElementText().trimmed().toStdString();
        } else if (Is(xml, kDav, "getlastmodified")) {
            v.lastModified = xml.readElementText().trimmed().toStdString();
        } else if (Is(xml, kCalDav, "calendar-data")) {
            // Not trimmed, unlike the other values: the calendar text keeps its own line ends.
            v.calendarData = xml.readElementText().toStdString();
            v.hasCalendarData = true;
        } else if (Is(xml, kCalDav, "supported-calendar-component-set")) {
            // Set even for an empty set, which tells "to-dos not among those named" from "nothing
            // named".
            v.compsGiven = true;
            while (xml.readNextStartElement()) {
                if (Is(xml, kCalDav, "comp") &&
                    xml.attributes().value(QStringLiteral("name")).compare(QLatin1String("VTODO"), Qt::CaseInsensitive) == 0)
                    v.holdsTodos = true;
                xml.skipCurrentElement();
            }
        } else if (Is(xml, kDav, "current-user-principal")) {
            v.principal = ReadInnerHref(xml);
        } else if (Is(xml, kCalDav, "calendar-home-set")) {
            v.home = ReadInnerHref(xml);
        } else {
            // Skips the children too. Otherwise the loop would step into them and could take a
            // nested element for a property of this <prop>.
            xml.skipCurrentElement();
        }
    }
}

void ReadResponse(QXmlStreamReader& xml, DavResponse& r)
{
    while (xml.readNextStartElement()) {
        if (Is(xml, kDav, "href")) {
            r.href = xml.readElementText().trimmed().toStdString();
        } else if (Is(xml, kDav, "status")) {
            r.status = ParseStatusLine(xml.readElementText().toStdString());
        } else if (Is(xml, kDav, "propstat")) {
            // The status may come after the <prop>, so the values wait here until it is known.
            PropValues v;
            int status = 0;
            while (xml.readNextStartElement()) {
                if (Is(xml, kDav, "prop"))
                    ReadProp(xml, v);
                else if (Is(xml, kDav, "status"))
                    status = ParseStatusLine(xml.readElementText().toStdString());
                else
                    xml.skipCurrentElement();
            }
            // Any 2xx passes: 200 / 100 is 2, while 404 gives 4. A missing or unreadable status
            // stays 0 and drops the values as well.
            if (status / 100 != 2) continue;
            r.isCollection = r.isCollection || v.isCollection;
            r.isCalendar = r.isCalendar || v.isCalendar;
            r.compsGiven = r.compsGiven || v.compsGiven;
            r.holdsTodos = r.holdsTodos || v.holdsTodos;
            // Only a value that is not empty replaces an earlier one, so a second accepted
            // propstat cannot wipe what the first gave.
            if (!v.displayName.empty()) r.displayName = v.displayName;
            if (!v.etag.empty()) r.etag = v.etag;
            if (v.hasCalendarData) {
                r.calendarData = v.calendarData;
                r.hasCalendarData = true;
            }
            if (!v.principal.empty()) r.principalHref = v.principal;
            if (!v.home.empty()) r.calendarHomeHref = v.home;
            if (!v.lastModified.empty()) r.lastModified = v.lastModified;
        } else {
            xml.skipCurrentElement();
        }
    }
}

}  // namespace

int ParseStatusLine(const std::string& line)
{
    // "HTTP/1.1 404 Not Found": the number after the first space.
    const auto space = line.find(' ');
    // Makes sure three characters follow the space before the loop reads them. "HTTP/1.1 404" has
    // its space at 8 and size 12, so it just passes; "HTTP/1.1 40" gives 0.
    if (space == std::string::npos || space + 4 > line.size()) return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

std::optional<DavMultiStatus> ParseMultiStatus(const std::string& body, std::string* error)
{
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) {
        *error = Tr("Terminal", "the answer is empty where a WebDAV multistatus was expected");
        return std::nullopt;
    }
    // fromRawData does not copy, so `body` must outlive the reader. The result holds its own
    // strings and does not depend on it.
    QXmlStreamReader xml(QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())));
    DavMultiStatus result;
    bool sawRoot = false;
    if (xml.readNextStartElement()) {
        if (!Is(xml, kDav, "multistatus")) {
            *error = Fill(Tr("Terminal", "the answer is not a WebDAV multistatus but <%1>"), {xml.name().toString().toStdString()});
            return std::nullopt;
        }
        sawRoot = true;
        while (xml.readNextStartElement()) {
            if (Is(xml, kDav, "response")) {
                DavResponse r;
                ReadResponse(xml, r);
                result.responses.push_back(std::move(r));
            } else if (Is(xml, kDav, "sync-token")) {
                result.syncToken = xml.readElementText().trimmed().toStdString();
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Whatever follows the root must still be well-formed.
    while (!xml.atEnd() && !xml.hasError()) xml.readNext();
    // Catches errors from every helper above. An answer cut off after some complete responses
    // gives nullopt, never a partial list.
    if (xml.hasError()) {
        *error = Fill(Tr("Terminal", "the answer is not well-formed XML (line %1: %2)"),
                      {std::to_string(xml.lineNumber()), xml.errorString().toStdString()});
        return std::nullopt;
    }
    if (!sawRoot) {
        *error = Tr("Terminal", "the answer holds no XML element");
        return std::nullopt;
    }
    return result;
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the original characters, so an inserted "&" is not escaped again: "a<b & c"
    // becomes "a&lt;b &amp; c". Bytes of multi-byte UTF-8 characters match no case and pass
    // unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace mirelan::sync

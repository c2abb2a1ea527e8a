// `task export`: a JSON array of tasks, or (older versions, and `task export`
// piped line by line) one task object per line.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <ctime>
#include <string>

#include "export/ImportRecords.h"
#include "language/TerminalLanguage.h"

namespace mirelan::exchange {

namespace {

// Taskwarrior keeps every date in UTC as 20261214T150000Z; the list is the
// local day of that moment.
std::optional<Date> LocalDay(const QString& stamp)
{
    // Gives nothing for any stamp not in this one form, and the caller then refuses the file.
    const std::string text = stamp.toStdString();
    std::tm utc {};
    int consumed = 0;
    // sscanf already returns 6 once the seconds are read, whether or not a Z follows. The count
    // stored by %n is reached only after the Z matched, so comparing it with 16 makes the Z and
    // the full length compulsory.
    if (text.size() != 16 ||
        std::sscanf(text.c_str(), "%4d%2d%2dT%2d%2d%2dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &consumed) != 6 ||
        consumed != 16)
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would take them as local time and could land on the
    // wrong day. At UTC+9, 20261214T150000Z is midnight at the start of the 15th, so the task
    // falls on 2026-12-15.
    const std::time_t when = timegm(&utc);
    std::tm local {};
    if (!localtime_r(&when, &local)) return std::nullopt;
    return Date {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The tasks of the file: a whole JSON array or object, else one object a
// line. Empty, with `problem`, when it is no JSON.
std::optional<QJsonArray> Items(std::string_view bytes, std::string* problem)
{
    QJsonParseError error {};
    const QJsonDocument whole = QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
    if (error.error == QJsonParseError::NoError) {
        if (whole.isArray()) return whole.array();
        // A file holding a single task object becomes an array of one, so the caller has one shape
        // to walk.
        return QJsonArray {whole.object()};
    }
    // Two or more objects on lines of their own are not one JSON document, so they fail above and
    // are parsed here line by line.
    QJsonArray items;
    int lineNumber = 0;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == ',')) line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        // Bracket lines and the trailing commas cut off above let an array with one task a line be
        // read here too, so a broken task in it is reported by its own line. Skipped lines have
        // already been counted, which keeps the number true to the file.
        if (line.empty() || line == "[" || line == "]") continue;
        const QJsonDocument one = QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
        if (error.error != QJsonParseError::NoError || !one.isObject()) {
            *problem = std::to_string(lineNumber);
            return std::nullopt;
        }
        items.append(one.object());
    }
    return items;
}

}  // namespace

// All or nothing: the first bad task ends the reading with an error. The tasks gathered before it
// may still be in the result, so a caller has to look at the error first.
ImportRead ReadTaskwarrior(std::string_view bytes, const std::string& name)
{
    ImportRead read;
    std::string badLine;
    const std::optional<QJsonArray> items = Items(bytes, &badLine);
    if (!items) {
        read.error = Fill(Tr("Terminal", "%1, line %2: not JSON as a Taskwarrior export writes it; nothing was imported"), {name, badLine});
        return read;
    }
    int number = 0;
    for (const QJsonValue& value : *items) {
        // Counts from 1 and includes tasks left out below, so the number in a message is the place
        // in the export.
        ++number;
        const QJsonObject item = value.toObject();
        const QString status = item.value("status").toString();
        const bool known = status == "pending" || status == "waiting" || status == "completed" || status == "deleted" ||
                           status == "recurring";
        // Checked before any status is skipped: even a deleted task without a description refuses
        // the file.
        if (!value.isObject() || !item.value("description").isString() || !known) {
            read.error = Fill(Tr("Terminal", "%1 is not a Taskwarrior export: task %2 has no description or status; nothing was imported"),
                              {name, std::to_string(number)});
            return read;
        }
        // Deleted and recurring tasks go before their due date is read, so a bad date in one of
        // them refuses nothing.
        if (status == "deleted") {
            read.Leave(LeftOut::Deleted);
            continue;
        }
        if (status == "recurring") {
            read.Leave(LeftOut::RepeatingTemplate);
            continue;
        }
        ImportedTask task;
        task.text = item.value("description").toString().toStdString();
        task.done = status == "completed";
        // Without the key the day stays empty. A key whose value is no string reads as an empty
        // stamp and is refused.
        if (item.contains("due")) {
            task.day = LocalDay(item.value("due").toString());
            // Two failures share the message: a stamp that could not be read is shown as written,
            // a day outside the range as the local day it gave.
            if (!task.day || !IsKeptDay(*task.day)) {
                read.error = Fill(Tr("Terminal", "%1: task %2 (\"%3\") is due on \"%4\", no day from 1000-01-01 to 9999-12-31; nothing was imported"),
                                  {name, std::to_string(number), task.text,
                                   task.day ? IsoDay(*task.day) : item.value("due").toString().toStdString()});
                return read;
            }
        }
        // The notes added to it, as far as the remark holds them.
        for (const QJsonValue& note : item.value("annotations").toArray()) {
            const std::string text = note.toObject().value("description").toString().toStdString();
            // A note of another shape reads as empty and is passed over, so notes "a", "" and "b"
            // give "a / b".
            if (text.empty()) continue;
            if (!task.remark.empty()) task.remark += " / ";
            task.remark += text;
        }
        read.tasks.push_back(std::move(task));
    }
    return read;
}

}  // namespace mirelan::exchange

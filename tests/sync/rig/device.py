"""The other device: a phone or a second computer that reaches the same task
collection through an independent CalDAV client (python3-caldav), and changes
it the way such programs do: creates, edits, completes, moves (changes or
removes DUE) and deletes to-dos, and adds properties Mirelan does not own.

listing() reads back every to-do as a normalised form, for comparing with the
tasks of the day files. As a program:
  device.py URL USER PASSWORD list          the normalised listing
"""

import datetime
import sys
import uuid

import caldav
import icalendar

SIDE_B = "B"


class Todo:
    """One to-do as the server holds it, and its normalised task form."""

    def __init__(self, href, ics):
        self.href = href
        self.ics = ics
        self.calendar = icalendar.Calendar.from_ical(ics)
        todos = [c for c in self.calendar.walk("VTODO")]
        self.vtodo = todos[0]

    @property
    def uid(self):
        return str(self.vtodo.get("UID"))

    def value(self, name):
        v = self.vtodo.get(name)
        return None if v is None else str(v)

    @property
    def list(self):
        for name in ("DUE", "DTSTART"):
            if name in self.vtodo:
                when = self.vtodo.decoded(name)
                if isinstance(when, datetime.datetime):
                    if when.tzinfo is not None:
                        when = when.astimezone()
                    when = when.date()
                return when.isoformat()
        return SIDE_B

    @property
    def task(self):
        return (self.list, self.value("SUMMARY") or "", self.value("DESCRIPTION") or "",
                self.value("STATUS") == "COMPLETED")


class Device:
    def __init__(self, url, user, password):
        self.client = caldav.DAVClient(url, username=user, password=password, timeout=30)
        self.url = url

    def make_collection(self, home, name):
        """A new collection for to-dos under `home`; its URL, with the slash."""
        url = self.url.rstrip("/") + home + name + "/"
        self.client.mkcalendar(url, body=_MKCALENDAR.format(name=name).encode())
        return url

    def collection(self, url):
        return caldav.Calendar(client=self.client, url=url)

    def todos(self, url):
        """Every item of the collection, CANCELLED and finished ones too."""
        calendar = self.collection(url)
        hrefs = [str(child[0]) for child in calendar.children() if not str(child[0]).rstrip("/") == url.rstrip("/")]
        if not hrefs:
            return []
        items = []
        for href in hrefs:
            obj = caldav.Todo(client=self.client, url=href, parent=calendar)
            obj.load()
            items.append(Todo(str(obj.url), obj.data))
        return items

    def listing(self, url):
        """The sorted normalised tasks, one entry per to-do (a double shows twice)."""
        return sorted(t.task for t in self.todos(url) if t.value("STATUS") != "CANCELLED")

    def find(self, url, summary):
        found = [t for t in self.todos(url) if t.value("SUMMARY") == summary]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} to-dos named {summary!r} on the server, not one")
        return found[0]

    def put(self, url, ics, href=None):
        calendar = self.collection(url)
        obj = caldav.Todo(client=self.client, url=href, data=ics, parent=calendar)
        obj.save()
        return str(obj.url)

    def create(self, url, summary, due=None, description=None, done=False, extra=(), uid=None):
        """A new to-do; `due` a date, a datetime or None (Side B); `extra` lines
        of iCalendar added inside the VTODO as they stand."""
        uid = uid or str(uuid.uuid4())
        lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Other Device//Phone Tasks 1.0//EN",
                 "BEGIN:VTODO", "UID:" + uid, "DTSTAMP:20261201T090000Z"]
        lines += _content("SUMMARY", summary)
        if description:
            lines += _content("DESCRIPTION", description)
        if isinstance(due, datetime.datetime):
            lines.append("DUE:" + due.strftime("%Y%m%dT%H%M%S"))
        elif due is not None:
            lines.append("DUE;VALUE=DATE:" + due.strftime("%Y%m%d"))
        if done:
            lines += ["STATUS:COMPLETED", "COMPLETED:20261201T100000Z"]
        elif not any(line.startswith("STATUS:") for line in extra):
            lines.append("STATUS:NEEDS-ACTION")
        lines += list(extra)
        lines += ["END:VTODO", "END:VCALENDAR"]
        return self.put(url, "\r\n".join(lines) + "\r\n", href=url + uid + ".ics")

    def change(self, url, name, **what):
        """Changes the to-do whose SUMMARY is `name`: any of summary=,
        description=, due= (a date, or None to remove it), done= (True/False)."""
        todo = self.find(url, name)
        v = todo.vtodo
        if "summary" in what:
            v["SUMMARY"] = icalendar.vText(what["summary"])
        if "description" in what:
            v.pop("DESCRIPTION", None)
            if what["description"]:
                v["DESCRIPTION"] = icalendar.vText(what["description"])
        if "due" in what:
            v.pop("DUE", None)
            v.pop("DTSTART", None)
            if what["due"] is not None:
                v.add("DUE", what["due"])
        if "done" in what:
            for name in ("STATUS", "COMPLETED", "PERCENT-COMPLETE"):
                v.pop(name, None)
            if what["done"]:
                v["STATUS"] = icalendar.vText("COMPLETED")
                v.add("COMPLETED", datetime.datetime(2026, 12, 14, 10, 0, tzinfo=datetime.timezone.utc))
            else:
                v["STATUS"] = icalendar.vText("NEEDS-ACTION")
        sequence = int(v.get("SEQUENCE", 0)) + 1
        v.pop("SEQUENCE", None)
        v.add("SEQUENCE", sequence)
        self.put(url, todo.calendar.to_ical().decode(), href=todo.href)

    def delete(self, url, summary):
        todo = self.find(url, summary)
        caldav.Todo(client=self.client, url=todo.href, parent=self.collection(url)).delete()


_MKCALENDAR = """<?xml version="1.0" encoding="utf-8"?>
<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
  <D:set><D:prop>
    <D:displayname>{name}</D:displayname>
    <C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set>
  </D:prop></D:set>
</C:mkcalendar>
"""


def _content(name, text):
    """One property line, escaped and folded at 75 octets as the standard asks."""
    escaped = text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,").replace("\n", "\\n")
    out, piece = [], b""
    for ch in (name + ":" + escaped):
        b = ch.encode()
        if len(piece) + len(b) > (75 if not out else 74):
            out.append(piece)
            piece = b""
        piece += b
    out.append(piece)
    return [out[0].decode()] + [" " + p.decode() for p in out[1:]]


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[4] != "list":
        sys.exit(__doc__)
    device = Device(*sys.argv[1:4])
    for task in device.listing(sys.argv[1]):
        print("\t".join(str(x) for x in task))

// Build-time tool: turns the translation file into a sorted C++ table of the
// terminal's texts, so that the program finds a translation by a binary search
// over its own data and loads no library for it.
//
//   mirelan_make_terminal_texts IN.ts OUT.cpp

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Message {
    std::string context, source, translation;
};

// A C++ literal that means the same bytes whatever they are.
std::string Literal(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.ts OUT.cpp\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    std::vector<Message> messages;
    QXmlStreamReader xml(&in);
    std::string context;
    Message message;
    bool skip = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message") && !skip) {
                message.context = context;
                messages.push_back(message);
            }
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText().toStdString();
        } else if (name == QLatin1String("message")) {
            message = {};
            // Plural forms are not used by the terminal; such a message is
            // left out rather than half translated.
            skip = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText().toStdString();
        } else if (name == QLatin1String("comment")) {
            // A text told apart by a comment is never asked for without it.
            xml.readElementText();
            skip = true;
        } else if (name == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            // Gone from the sources: never asked for, as the compiled file had it.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete")) skip = true;
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s:%lld: %s\n", argv[1], static_cast<long long>(xml.lineNumber()), qPrintable(xml.errorString()));
        return 1;
    }
    auto key = [](const Message& m) { return std::tie(m.context, m.source); };
    std::stable_sort(messages.begin(), messages.end(), [&](const Message& a, const Message& b) { return key(a) < key(b); });
    // The first of two equal entries wins, as a lookup would find it.
    messages.erase(std::unique(messages.begin(), messages.end(), [&](const Message& a, const Message& b) { return key(a) == key(b); }),
                   messages.end());

    std::string out = "// Made by mirelan_make_terminal_texts from the translation file; not to be edited.\n"
                      "#include \"language/TerminalTexts.h\"\n\nnamespace mirelan {\n\nconst TerminalText kJapaneseTexts[] = {\n";
    for (const Message& m : messages)
        out += "    {" + Literal(m.context) + ", " + Literal(m.source) + ", " + Literal(m.translation) + "},\n";
    if (messages.empty()) out += "    {\"\", \"\", \"\"},\n";
    out += "};\nconst size_t kJapaneseTextCount = " + std::to_string(messages.size()) + ";\n\n}  // namespace mirelan\n";

    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

#include "app/Options.h"

namespace mirelan {

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    auto fail = [&options](std::string message) {
        options.action = Options::Action::Error;
        options.error = std::move(message);
        return options;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const std::string& name, std::string& into) {
            const std::string prefix = name + "=";
            if (arg.rfind(prefix, 0) == 0) {
                into = arg.substr(prefix.size());
                return true;
            }
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.action = Options::Action::Help;
            return options;
        }
        if (arg == "--version") {
            options.action = Options::Action::Version;
            return options;
        }
        if (arg == "--root" || arg.rfind("--root=", 0) == 0) {
            if (!value("--root", options.root) || options.root.empty()) return fail("--root needs a folder");
        } else if (arg == "--screenshot" || arg.rfind("--screenshot=", 0) == 0) {
            if (!value("--screenshot", options.screenshot) || options.screenshot.empty())
                return fail("--screenshot needs a file name");
        } else {
            return fail("unknown option: " + arg);
        }
    }
    return options;
}

std::string UsageText()
{
    return "Usage: mirelan [--root DIR] [--screenshot FILE]\n"
           "       mirelan --help | --version\n"
           "\n"
           "A daily task book. The data folder is DIR, else $MIRELAN_ROOT, else\n"
           "$XDG_DATA_HOME/mirelan (~/.local/share/mirelan); it is created when missing.\n"
           "\n"
           "  --root DIR         keep the data in DIR\n"
           "  --screenshot FILE  start, save a picture of the window as PNG to FILE, and end\n"
           "                     without saving anything else\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

}  // namespace mirelan

#pragma once

// The window's entry, in the window's own library: the terminal commands run
// without it, so that they map no Qt Gui, Qt Widgets or D-Bus at all. The
// program loads it when no command is given and calls it in its own process.
extern "C" {

// Starts the window on the data folder named by `root` (empty: the default
// one), or with a `screenshot` file name saves its picture and ends. Returns
// the program's exit status. argv[0] names the program to Qt. `startListing`,
// when not null, is the program's mirelan::StartListing of that data folder,
// begun before this library was loaded (the same code is built into both).
// `mode` is a mirelan::WindowMode: with 1 it shows the one-line quick add box
// instead of the window, with 2 only the tray's icon and the reminders; the
// folder is then not listed.
typedef int (*MirelanWindowMain)(char* argv0, const char* root, const char* screenshot, void* startListing, int mode);

__attribute__((visibility("default"))) int mirelan_window_main(char* argv0, const char* root, const char* screenshot,
                                                               void* startListing, int mode);
}

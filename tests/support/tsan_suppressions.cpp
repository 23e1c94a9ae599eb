// tsan_suppressions.cpp - what ThreadSanitizer must not report in the thread
// tests, built into them in the ThreadSanitizer build only.
//
// Qt is not built with ThreadSanitizer, so its own locks and atomics are
// invisible to it: what Qt allocates, frees and locks on its threads (its
// thread pool, its wait conditions, a queued call's slot object, which the
// worker posts, the window thread runs and whichever drops the last reference
// frees) would look racy; so would GLib's, which runs Qt's event loop. Calls
// made from these libraries are ignored; every access made by our own code
// stays checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race:invokeMethod\n";
}

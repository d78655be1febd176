#pragma once

namespace quarnel {

// SIGTERM/SIGINT/SIGHUP end the bridge at once: the temporary file being
// written (if any) is deleted and the process exits with 128 + the signal.
// Nothing else needs undoing on the read side: the database is only ever
// opened read-only.
class Termination
{
public:
    static void install();
    // The file to delete when a signal arrives; nullptr clears it. The text is
    // copied into a fixed buffer the handler can read safely from any thread.
    static void setTemporaryFile(const char *path);
};

} // namespace quarnel

#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace kerno {

// The one log of the application: a console line with colour mark-up and a plain line in the
// current scene's file. With logging off, w returns before doing any work.
class Log {
public:
    static inline bool isLogDebug = true;
    static inline std::string LogFileName;

    // Writes one line; the third argument is accepted and ignored.
    static void w(std::string_view s, int level = 1, bool notUsed = false);
    // Chooses and creates the file of a scene under the data folder's "Logs"; no file when isDebugLog is off.
    static void Init(std::string_view sceneName, bool isDebugLog);
    // Empties the current log file.
    static void Clear();
    // Appends one line to the log file; failures are ignored.
    static void AddToFile(std::string_view s);

    static std::string GetTime(std::string_view sepTime);
    static std::string GetDateTime(std::string_view sepDate, std::string_view sepTime);

    // The two renderings of a line at a level.
    static std::string ConsoleForm(std::string_view s, int level);
    static std::string FileForm(std::string_view s, int level);

    // The console form with its mark-up turned into terminal colours (stderr on a terminal), or removed.
    static std::string MarkupToAnsi(std::string_view line, bool colours = true);
    // With logging off, lines of this level and above (errors) still go to the file.
    static constexpr int KeptLevel = 5;

    // Where console lines go (stderr by default); the in-game console view and tests replace it.
    using ConsoleSink = std::function<void(const std::string&)>;
    static void SetConsoleSink(ConsoleSink sink);

private:
    static std::mutex& Lock();
};

} // namespace kerno

/*
 * Formats each message twice, as colour mark-up for a console sink and as prefixed plain text for
 * the scene's file. w filters by level, builds the file line and then, under one mutex, calls the
 * sink and appends to the file. Init chooses that file; until it has run, lines reach only the
 * console. The default sink turns the mark-up into terminal codes through MarkupToAnsi.
 */
#include "base/Log.h"

#include "base/Config.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace kerno {

namespace {

struct LevelStyle {
    const char* open;
    const char* close;
    const char* filePrefix;
};

LevelStyle StyleOf(int level) {
    switch (level) {
    case 2:
        return {"<color=yellow>", "</color>", "# "};
    case 3:
        return {"<color=green>", "</color>", "##    "};
    case 4:
        return {"<color=#F05A00ff>", "</color>", "###   "};
    case 5:
        return {"<color=red>", "</color>", "####   "};
    case 6:
        return {"<size=13><color=#FFA500ff>", "</color></size>", "######   "};
    case 7:
        return {"<size=14><color=#FFA50fff>", "</color></size>", "########   "};
    case 8:
        return {"<size=16><color=white>", "</color></size>", "##########   "};
    case 9:
        return {"", "", "\n"};
    default:
        return {"<color=white>", "</color>", "\n"};
    }
}

// A static inside the function is built on first use, so logging works even from the initialisers
// of other static objects. Callers hold Lock() while they use or replace it.
Log::ConsoleSink& Sink() {
    static Log::ConsoleSink sink = [](const std::string& line) {
        // A terminal shows the colours; a file or a pipe gets the plain text.
        static const bool terminal = isatty(fileno(stderr));
        std::fprintf(stderr, "%s\n", Log::MarkupToAnsi(line, terminal).c_str());
    };
    return sink;
}

// Terminal colour of a mark-up colour (names and the "#RRGGBBAA" forms the levels use).
const char* AnsiColour(std::string_view colour) {
    // Both orange forms of StyleOf, "#FFA500ff" and "#FFA50fff", match the shorter prefix "#FFA5".
    // White and unknown colours fall through to a reset, the terminal's own colour.
    if (colour == "yellow") return "\033[33m";
    if (colour == "green") return "\033[32m";
    if (colour == "red") return "\033[31m";
    if (colour.starts_with("#F05A00")) return "\033[38;5;202m";
    if (colour.starts_with("#FFA5")) return "\033[38;5;214m";
    return "\033[0m";
}

std::string TwoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Seconds and milliseconds come from a single clock reading; two readings could straddle a second
// and give a time that jumps backwards.
std::tm LocalNow(int& millis) {
    auto now = std::chrono::system_clock::now();
    millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Pads each part so that times sort as text: 9 h 5 min 7 s and 42 ms with ":" gives
// "09:05:07:042".
std::string TimeOf(const std::tm& tm, int millis, std::string_view sep) {
    char ms[8];
    std::snprintf(ms, sizeof ms, "%03d", millis);
    std::string out = TwoDigits(tm.tm_hour);
    out.append(sep)
        .append(TwoDigits(tm.tm_min))
        .append(sep)
        .append(TwoDigits(tm.tm_sec))
        .append(sep)
        .append(ms);
    return out;
}

} // namespace

std::string Log::MarkupToAnsi(std::string_view line, bool colours) {
    std::string out;
    out.reserve(line.size() + 8);
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t end = line[i] == '<' ? line.find('>', i) : std::string_view::npos;
        std::string_view tag =
            end == std::string_view::npos ? std::string_view() : line.substr(i, end - i + 1);
        // The 7 skips "<color=" and the 8 also leaves out the closing '>': "<color=red>" has 11
        // characters, so 3 are taken from position 7, "red".
        if (tag.starts_with("<color="))
            out += colours ? AnsiColour(tag.substr(7, tag.size() - 8)) : "";
        else if (tag == "</color>")
            out += colours ? "\033[0m" : "";
        else if (!tag.starts_with("<size=") && tag != "</size>") {
            // Only one character is copied, even when a '>' was found further on. In "a < b
            // <color=red>" the first '<' is thus plain text and the real tag is still recognised.
            out += line[i++];
            continue;
        }
        i = end + 1;
    }
    return out;
}

// The mutex is not recursive: code that holds it must not call w, Clear or AddToFile, or it blocks
// on itself.
std::mutex& Log::Lock() {
    static std::mutex lock;
    return lock;
}

std::string Log::ConsoleForm(std::string_view s, int level) {
    LevelStyle style = StyleOf(level);
    std::string out = style.open;
    out.append(s).append(style.close);
    return out;
}

std::string Log::FileForm(std::string_view s, int level) {
    std::string out = StyleOf(level).filePrefix;
    out.append(s);
    return out;
}

void Log::w(std::string_view s, int level, bool /*notUsed*/) {
    // Without debugging only errors are kept, in the file a player can send with a report.
    if (!isLogDebug && level < KeptLevel) return;
    // Built before the lock is taken, which keeps formatting out of the locked section.
    std::string line = "[" + GetTime(":") + "] " + FileForm(s, level);
    std::lock_guard guard(Lock());
    // The sink runs with the lock held, so a sink must not log.
    if (isLogDebug) Sink()(ConsoleForm(s, level));
    if (LogFileName.empty()) return;
    // Opened and closed for each line, so a line already written is out of the program's buffers
    // if the process then crashes.
    std::ofstream out(LogFileName, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
}

// The sink must be callable: w calls it without testing, and an empty std::function throws.
void Log::SetConsoleSink(ConsoleSink sink) {
    std::lock_guard guard(Lock());
    Sink() = std::move(sink);
}

void Log::Init(std::string_view sceneName, bool isDebugLog) {
    // Set before the early return, so a second call for the same scene can still switch logging on
    // or off.
    isLogDebug = isDebugLog;
    // The scene's controller and the scene switch both open the log: one file per scene.
    if (!LogFileName.empty() &&
        std::filesystem::path(LogFileName).filename().string().starts_with(std::string(sceneName) + "_"))
        return;
    static std::mt19937 pick{std::random_device{}()};
    int suffix = std::uniform_int_distribution<int>(100, 998)(pick);
    // Called before locking: when the folder cannot be created, Config logs through w, which takes
    // the same mutex.
    std::filesystem::path folder = Config::GetDataDir("Logs");
    // The time goes down to milliseconds and the suffix has three digits, so scenes reopened in
    // quick succession get separate files.
    std::string name =
        std::string(sceneName) + "_" + GetDateTime("", "") + "_" + std::to_string(suffix) + ".log";
    std::string path = (folder / name).string();
    {
        std::lock_guard guard(Lock());
        LogFileName = path;
        std::ofstream create(LogFileName, std::ios::trunc | std::ios::binary);
    }
    std::lock_guard guard(Lock());
    if (isLogDebug) Sink()("LogFile=" + path);
}

void Log::Clear() {
    std::lock_guard guard(Lock());
    // Opening with trunc is what empties the file; nothing is written.
    if (!LogFileName.empty()) std::ofstream truncate(LogFileName, std::ios::trunc | std::ios::binary);
}

// Takes no account of level or isLogDebug and adds neither time nor prefix.
void Log::AddToFile(std::string_view s) {
    std::lock_guard guard(Lock());
    if (LogFileName.empty()) return;
    std::ofstream out(LogFileName, std::ios::app | std::ios::binary);
    if (out) out << s << '\n';
}

std::string Log::GetTime(std::string_view sepTime) {
    int millis = 0;
    std::tm tm = LocalNow(millis);
    return TimeOf(tm, millis, sepTime);
}

std::string Log::GetDateTime(std::string_view sepDate, std::string_view sepTime) {
    int millis = 0;
    std::tm tm = LocalNow(millis);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::string out = std::to_string(tm.tm_year + 1900);
    out.append(sepDate).append(TwoDigits(tm.tm_mon + 1)).append(sepDate).append(TwoDigits(tm.tm_mday));
    out.append(sepDate).append(" ").append(TimeOf(tm, millis, sepTime));
    return out;
}

} // namespace kerno

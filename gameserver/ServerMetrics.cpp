/*
 * Keeps the room counts and the step time histogram, and renders them with the other counters as
 * one Prometheus text page. The simple counters are atomics and are read without a lock, while the
 * room counts and histogram are changed and rendered under roomsLock. Values are read one after
 * another, so a page is not a snapshot of a single moment.
 */
#include "gameserver/ServerMetrics.h"

#include <sstream>

namespace kerno {

namespace {

void Family(std::ostringstream& out, const char* name, const char* type, const char* help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

// A label value with the characters the text format escapes escaped.
std::string Label(const std::string& value) {
    std::string out;
    for (char c : value) {
        // The value a"b becomes a\"b. A newline is replaced by a backslash and an n, since a raw
        // one would break the sample line in two.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

void ServerMetrics::AddRooms(const std::string& game, const std::string& state, std::int64_t delta) {
    std::lock_guard guard(roomsLock);
    const auto key = std::make_pair(game, state);
    // A new key starts at 0 and an entry goes at exactly 0. A -1 that arrives before its +1
    // therefore stands as -1 for a while and then cancels out.
    if ((rooms[key] += delta) == 0) rooms.erase(key);
}

void ServerMetrics::ObserveRoomStep(double seconds) {
    std::lock_guard guard(roomsLock);
    // The first bound not below the time wins: 0.003 passes 0.0001, 0.0005 and 0.001 and lands at
    // index 3, the 0.005 bucket. A time above 0.5 ends at index 8, the +Inf bucket.
    std::size_t bucket = 0;
    while (bucket < kStepBuckets.size() && seconds > kStepBuckets[bucket]) ++bucket;
    stepBuckets[bucket]++;
    stepSum += seconds;
    stepCount++;
}

std::string ServerMetrics::Render() const {
    std::ostringstream out;
    Family(out, "kerno_connections", "gauge", "Open connections by channel.");
    // In the order of the Channel enum, whose values index connections; a new channel needs a name
    // here and a larger array.
    const char* channels[] = {"text", "picture", "websocket"};
    for (std::size_t i = 0; i < connections.size(); ++i)
        out << "kerno_connections{channel=\"" << channels[i] << "\"} " << connections[i] << '\n';
    const struct {
        const char* name;
        const char* type;
        const char* help;
        std::int64_t value;
    } single[] = {
        {"kerno_players_logged_in", "gauge", "Logged-in players.", loggedInPlayers},
        {"kerno_messages_in_total", "counter", "Frames received from clients.", std::int64_t(messagesIn)},
        {"kerno_messages_out_total", "counter", "Frames sent to clients.", std::int64_t(messagesOut)},
        {"kerno_bytes_in_total", "counter", "Frame data bytes received.", std::int64_t(bytesIn)},
        {"kerno_bytes_out_total", "counter", "Frame data bytes sent.", std::int64_t(bytesOut)},
        {"kerno_refused_frames_total", "counter", "Frames refused; each closed its connection.",
         std::int64_t(refusedFrames)},
        {"kerno_failed_logins_total", "counter", "Refused log-ins.", std::int64_t(failedLogins)},
    };
    for (const auto& metric : single) {
        Family(out, metric.name, metric.type, metric.help);
        out << metric.name << ' ' << metric.value << '\n';
    }

    std::lock_guard guard(roomsLock);
    Family(out, "kerno_rooms", "gauge", "Rooms by game type and state.");
    for (const auto& [key, count] : rooms)
        out << "kerno_rooms{game=\"" << Label(key.first) << "\",state=\"" << Label(key.second) << "\"} "
            << count << '\n';
    Family(out, "kerno_room_step_seconds", "histogram", "Time of one room step.");
    // Buckets are stored apart, but the format wants each to include the smaller ones: counts 2,
    // 1, 0 are written as 2, 3, 3. The +Inf line therefore equals stepCount.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < stepBuckets.size(); ++i) {
        cumulative += stepBuckets[i];
        out << "kerno_room_step_seconds_bucket{le=\"";
        if (i < kStepBuckets.size())
            out << kStepBuckets[i];
        else
            out << "+Inf";
        out << "\"} " << cumulative << '\n';
    }
    out << "kerno_room_step_seconds_sum " << stepSum << '\n';
    out << "kerno_room_step_seconds_count " << stepCount << '\n';
    return out.str();
}

} // namespace kerno

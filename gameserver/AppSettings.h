#pragma once

#include <cstddef>
#include <filesystem>

namespace kerno {

// The limits and timings of the game server's application side; each a setting with a sound default.
struct AppSettings {
    // Robot pictures and flags ("images/Robot", "images/Flag") and stock avatars ("images/<set>").
    std::filesystem::path assetsDir = "assets";
    // Players' photos go to dataDir/"Pictures".
    std::filesystem::path dataDir = ".";

    int minClientVersion = 209;

    // Room seconds per real second: 1 on a real server; tests play whole games faster.
    double roomTimeScale = 1;
    // How long a dropped person's seat stays his (room seconds).
    double seatHoldSeconds = 180;
    // An unstarted room starts by itself after this long (room seconds).
    double startWaitSeconds = 120;
    // A pause ends by itself after this long (room seconds).
    double pauseLimitSeconds = 60;
    // A room nobody sits in any more is closed after this long (room seconds).
    double emptyRoomSeconds = 30;
    // The lobby's room list of a game type is rebuilt at most this often (seconds).
    double roomListCacheSeconds = 1;
    // Rooms a lobby list shows at most.
    std::size_t roomListSize = 4;

    // Messages per second of one session, and the burst allowed.
    double messageRate = 20;
    double messageBurst = 60;
    // Room chat ("RMT", "RME", "RMC") per second of one person.
    double chatRate = 1;
    double chatBurst = 5;
    std::size_t chatMaxBytes = 200;
    // One "GARM" per this many seconds per person.
    double resendInterval = 2;
    // Log-ins per minute from one address, and failed ones per account before a pause.
    double loginsPerMinute = 10;
    double loginBurst = 10;
    // Threads for the account calls (each a slow password hash) and the calls waiting for one at most;
    // 0 threads: on the caller's thread. Frames a session sends during its call wait, this many at most.
    unsigned accountThreads = 2;
    std::size_t accountQueue = 32;
    std::size_t framesHeldPerSession = 16;

    // Photo uploads: bytes of the file and its pixel size.
    std::size_t pictureMaxBytes = 512 * 1024;
    int pictureMaxWidth = 512;
    int pictureMaxHeight = 512;
};

} // namespace kerno

// kerno-sim: all-robot games of one type, headless, with a seed; a summary, a JSON summary or the
// whole message trace.
#include "tools/sim/SimRun.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using kerno::SimRun;

// A bar on stderr, redrawn at most a hundred times.
class ProgressBar {
public:
    explicit ProgressBar(int total) : total(total) {}
    void Show(int done) {
        const int percent = done * 100 / total;
        if (percent == shown) return;
        shown = percent;
        const int filled = percent * 40 / 100;
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %d/%d games", filled,
                     "########################################", 40 - filled, "", percent, done, total);
        if (done == total) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    int total;
    int shown = -1;
};

double PerSecond(double n, double seconds) {
    return seconds > 0 ? n / seconds : 0;
}

void PrintText(const SimRun::Options& o, const SimRun::Summary& s) {
    std::printf("game            %s (%d)\n", SimRun::GameName(o.typeGame).c_str(), o.typeGame);
    std::printf("seed            %llu\n", static_cast<unsigned long long>(o.seed));
    std::printf("deal            %s\n", o.singleDeal ? "single" : "online");
    std::printf("games           %d\n", s.games);
    std::printf("hands           %d\n", s.hands);
    std::printf("hands per game  %.2f\n", s.games ? static_cast<double>(s.hands) / s.games : 0.0);
    std::printf("final score     ");
    for (int seat = 0; seat < 4; ++seat)
        std::printf("%sseat %d %8.2f", seat ? "   " : "", seat + 1,
                    s.games ? static_cast<double>(s.finalScores[seat]) / s.games : 0.0);
    std::printf("\nwins            ");
    for (int seat = 0; seat < 4; ++seat)
        std::printf("%sseat %d %5d (%5.1f%%)", seat ? "   " : "", seat + 1, s.wins[seat],
                    s.games ? 100.0 * s.wins[seat] / s.games : 0.0);
    std::printf("\nmessages        %ld\n", s.messages);
    std::printf("decisions       %ld (%.0f per second)\n", s.decisions,
                PerSecond(s.decisions, s.wallSeconds));
    std::printf("hands/second    %.0f\n", PerSecond(s.hands, s.wallSeconds));
    std::printf("room time       %.1f s, run time %.3f s\n", s.roomSeconds, s.wallSeconds);
}

void PrintJson(const SimRun::Options& o, const SimRun::Summary& s) {
    nlohmann::json seats = nlohmann::json::array();
    for (int seat = 0; seat < 4; ++seat) {
        seats.push_back(
            {{"seat", seat + 1},
             {"averageFinalScore", s.games ? static_cast<double>(s.finalScores[seat]) / s.games : 0.0},
             {"wins", s.wins[seat]}});
    }
    const nlohmann::json summary = {{"game", SimRun::GameName(o.typeGame)},
                                    {"gameCode", o.typeGame},
                                    {"seed", o.seed},
                                    {"deal", o.singleDeal ? "single" : "online"},
                                    {"games", s.games},
                                    {"hands", s.hands},
                                    {"handsPerGame", s.games ? static_cast<double>(s.hands) / s.games : 0.0},
                                    {"seats", seats},
                                    {"messages", s.messages},
                                    {"decisions", s.decisions},
                                    {"decisionsPerSecond", PerSecond(s.decisions, s.wallSeconds)},
                                    {"handsPerSecond", PerSecond(s.hands, s.wallSeconds)},
                                    {"roomSeconds", s.roomSeconds},
                                    {"wallSeconds", s.wallSeconds}};
    std::cout << summary.dump(2) << '\n';
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"kerno-sim: all-robot games of one game type, headless"};
    std::string game = "tarneeb";
    std::string deal = "single";
    SimRun::Options options;
    bool trace = false;
    bool json = false;
    app.add_option("--game", game, "400, tarneeb, leekha, leekha-jd, leekha-spot, leekha-pip, uno, or 0-6")
        ->capture_default_str();
    app.add_option("--games", options.games, "number of games to play")
        ->capture_default_str()
        ->check(CLI::Range(1, 100'000'000));
    app.add_option("--seed", options.seed, "seed of the random draws")->capture_default_str();
    app.add_option("--deal", deal, "dealing rule: single or online")
        ->capture_default_str()
        ->check(CLI::IsMember({"single", "online"}));
    app.add_flag("--trace", trace, "print every room message with the room's time");
    app.add_flag("--json", json, "print the summary as JSON");
    try {
        app.parse(argc, argv);
        const auto code = SimRun::GameCode(game);
        if (!code) throw CLI::ValidationError("--game", "unknown game '" + game + "'");
        options.typeGame = *code;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "kerno-sim: " << e.what() << "\n"
                  << "Run with --help for the options.\n";
        return 2;
    }
    options.singleDeal = deal == "single";
    if (trace) options.trace = &std::cout;

    // Long runs show their progress, only to a person watching.
    const bool showProgress = isatty(STDERR_FILENO) && options.games >= 200;
    ProgressBar bar(options.games);
    const SimRun::Summary summary =
        SimRun::Run(options, showProgress ? std::function<void(int)>([&bar](int done) { bar.Show(done); })
                                          : std::function<void(int)>());
    if (json)
        PrintJson(options, summary);
    else
        PrintText(options, summary);
    return 0;
}

/*
 * Parses the command line, runs the desktop client and returns its exit code.
 */
#include "app/Client.h"
#include "app/CommandLine.h"

#include <SDL.h>

int main(int argc, char** argv) {
    kerno::CommandLine options;
    if (auto exitCode = kerno::CommandLine::Parse(argc, argv, options)) return *exitCode;
    // The temporary client is destroyed at the end of this statement, before SDL shuts down.
    int code = kerno::Client(std::move(options)).Run();
    SDL_Quit();
    return code;
}

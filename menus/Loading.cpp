/*
 * Waits StartDelay seconds, starts the background load and polls its check every CheckInterval,
 * counting the polls; an empty check counts as loaded, and without a loader it logs and stops.
 */
#include "menus/Loading.h"

#include "base/Log.h"
#include "ui/Node.h"
#include "ui/Scene.h"

namespace kerno {

void Loading::Start() {
    if (Scene* scene = node->GetScene()) scene->sequences.Start(Run(), node);
}

Sequence Loading::Run() {
    co_await wait(StartDelay);
    if (!LoadSceneAsync) {
        Log::w("Loading: no scene loader", 5);
        co_return;
    }
    std::function<bool()> loaded = LoadSceneAsync(FirstScene);
    isLoading = true;
    while (true) {
        ++checks;
        if (!loaded || loaded()) break;
        co_await wait(CheckInterval);
    }
    isLoading = false;
}

} // namespace kerno

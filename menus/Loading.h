#pragma once

#include "ui/Behaviour.h"
#include "ui/Sequence.h"

#include <functional>

namespace kerno {

// The start-up screen: after a short wait it loads the first real scene in the background and checks
// until it is ready.
class Loading : public Behaviour {
public:
    static constexpr double StartDelay = 2;
    static constexpr double CheckInterval = 0.1;
    static constexpr int FirstScene = 1; // number in the client's ordered scene list

    // Starts loading scene number n in the background; the returned check says when it is loaded.
    std::function<std::function<bool()>(int n)> LoadSceneAsync;
    bool isLoading = false;
    int checks = 0; // times the load was checked

    void Start() override;

private:
    Sequence Run();
};

} // namespace kerno

#pragma once

#include "ui/Behaviour.h"

#include <string>

namespace kerno {

// The share button: a translated text for the system's share sheet, which only phones have.
class Share : public Behaviour {
public:
    std::string title, Suject, content;

    void Start() override;
    // False (with a log line) where the platform has no share sheet.
    bool ShareText();
};

} // namespace kerno

/*
 * Connects the browser page to the scene: queued input becomes scene calls, the browser's
 * animation frames drive the client, and the data folder is saved to the browser. Run registers
 * Tick, which works out the time step, calls the frame function and then offers a save. PumpEvents
 * is not called by Tick, so input reaches the scene only when the client calls it.
 */
#include "platform/web/WebPage.h"

#include "platform/web/PageBindings.h"
#include "ui/Key.h"
#include "ui/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <emscripten.h>
#include <sstream>

namespace kerno {

namespace {

// The numbers are those kw_next_event returns, so the order is part of the agreement with the
// JavaScript side; None, 0, ends the queue.
enum EventType { None, Down, Move, Up, WheelTurn, KeyPress, Typed, Cancel };

// Indexed by the key code from the page, so entries must keep their places.
constexpr Key Keys[] = {Key::Back, Key::Enter,     Key::Tab,  Key::Backspace, Key::Delete,
                        Key::Left, Key::Right,     Key::Up,   Key::Down,      Key::Home,
                        Key::End,  Key::SelectAll, Key::Copy, Key::Cut,       Key::Paste};

} // namespace

WebPage::WebPage(std::filesystem::path imageRoot, std::filesystem::path data)
    : drawing(std::move(imageRoot)), dataRoot(std::move(data)) {}

std::vector<std::string> WebPage::QueryWords() {
    char* joined = kw_query_words();
    std::vector<std::string> words;
    std::istringstream lines(joined ? joined : "");
    // The stream holds its own copy of the text, so the buffer can go now; free accepts null.
    std::free(joined);
    for (std::string word; std::getline(lines, word);) words.push_back(word);
    return words;
}

std::string WebPage::ServerWebSocketUrl() {
    char* url = kw_page_websocket_url();
    std::string out = url ? url : "";
    std::free(url);
    return out;
}

int WebPage::RestoreData() {
    return kw_storage_restore(dataRoot.string().c_str());
}

void WebPage::SaveData(bool now) {
    const double t = NowMs();
    // After a save at 5000 ms, a call at 5400 is skipped and one at 6000 saves. A forced save
    // restarts the second as well.
    if (!now && t - lastSaveMs < 1000) return;
    lastSaveMs = t;
    kw_storage_save(dataRoot.string().c_str());
}

void WebPage::PumpEvents(Scene& scene) {
    // Done before the events, so their positions are divided by the current scale.
    if (drawing.FitOutput()) scene.SetViewSize(drawing.ViewSize());
    float at[3];
    char text[16];
    for (int type; (type = kw_next_event(at, text, sizeof text)) != None;) {
        const Vec2 view{at[0] / drawing.Scale(), at[1] / drawing.Scale()};
        switch (type) {
        case Down:
            scene.PointerDown(view);
            break;
        case Move:
            scene.PointerMove(view);
            break;
        case Up:
            scene.PointerUp(view);
            break;
        case WheelTurn:
            scene.Wheel(view, at[2]);
            break;
        case KeyPress: {
            // The hundreds carry a flag passed on to KeyDown: 3 is Backspace without it, 103 is
            // Backspace with it. Codes beyond the table are ignored.
            const int code = int(at[2]);
            if (code % 100 < int(std::size(Keys))) scene.KeyDown(Keys[code % 100], code >= 100);
            break;
        }
        case Typed:
            scene.TextInput(text);
            break;
        case Cancel:
            scene.PointerCancel();
            break;
        default:
            break;
        }
    }
}

void WebPage::Run(std::function<void(double)> onFrame) {
    frame = std::move(onFrame);
    // Rate 0 uses the browser's animation frames, and false lets this call return. The page object
    // must stay alive while the loop runs, since Tick gets its raw pointer.
    emscripten_set_main_loop_arg(Tick, this, 0, false);
}

void WebPage::Tick(void* self) {
    auto& page = *static_cast<WebPage*>(self);
    // The first frame has no predecessor (lastFrameMs is -1) and counts as 1/60 s; after 3 s away
    // the step is 0.1 s.
    const double now = NowMs();
    // A tab in the background gets no frames; its return counts as one slow frame, not a jump.
    const double dt = page.lastFrameMs < 0 ? 1.0 / 60 : std::min((now - page.lastFrameMs) / 1000, 0.1);
    page.lastFrameMs = now;
    page.frame(dt);
    page.SaveData();
}

void WebPage::Report(const std::string& key, const std::string& value) {
    kw_report(key.c_str(), value.c_str());
}

double WebPage::NowMs() {
    return kw_now_ms();
}

} // namespace kerno

#pragma once

#include "ui/Renderer.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace kerno {

// Draws the scene on the page's canvas with the browser's 2D drawing: pictures decoded by the browser
// from the image files, text laid out by the browser with its fonts (it joins Arabic and orders
// right-to-left runs itself). The view is the design resolution fitted to the canvas, as on the desktop.
class CanvasRenderer : public Renderer {
public:
    explicit CanvasRenderer(std::filesystem::path imageRoot);

    // Follows the canvas's size on the page; true when it changed.
    bool FitOutput();
    Vec2 ViewSize() const { return fit.view; }
    float Scale() const { return fit.scale; }
    // Pictures still being decoded by the browser during the last frame (they show from a later one).
    int PicturesPending() const { return pending; }

    void BeginFrame(Color clear);

    void DrawImage(const ImageDraw& d) override;
    void DrawRect(const Quad& q, Color color, float cornerRadius) override;
    void DrawText(const TextDraw& d) override;
    TextSize MeasureText(std::string_view text, float pixelSize, bool bold) override;
    Vec2 ImageSize(std::string_view image) override;
    void PushClip(const Rect& screenRect) override;
    void PopClip() override;

private:
    // The file a picture name stands for ("" when there is none), looked up once.
    const std::string& FileOf(std::string_view image);

    std::filesystem::path imageRoot;
    std::unordered_map<std::string, std::string> files;
    ViewFit fit;
    Vec2 pixels{0, 0};
    int pending = 0;
};

} // namespace kerno

#pragma once
// The picture of a jack ('V'), queen ('D') or king ('R'): a framed figure shown twice, head to foot.
#include <cairo.h>

namespace kerno::art {

void DrawCourt(cairo_t* cr, char rank, char suit);

} // namespace kerno::art

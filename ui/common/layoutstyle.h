#pragma once

// The style the layout's own controls are drawn with where the desktop's
// style alone would not do.

class QStyle;

namespace ui {

// A proxy of the desktop's style, or of Fusion (`fusion`): a frame's caption
// keeps room for its whole text (the CJK faces are emboldened by the
// rasterizer, wider than their metrics say), and a synthetic bold is drawn
// once more when scaled (see boldRestrike). One of each, owned by the
// application.
QStyle *layoutStyle(bool fusion = false);

} // namespace ui

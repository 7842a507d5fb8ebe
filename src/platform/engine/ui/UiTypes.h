#pragma once

namespace engine {

// Registers the UI components and assets (canvas, rectangles, images,
// texts, controls, event system) so content can name them. Safe to call
// more than once.
void RegisterUiTypes();

}  // namespace engine

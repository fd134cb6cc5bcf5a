#pragma once

class QApplication;

namespace vantry::gui {

// The program's dark look: a charcoal and slate palette on the Fusion style with
// a small style sheet for the parts a palette does not reach.
void ApplyDarkStyle(QApplication& application);

} // namespace vantry::gui

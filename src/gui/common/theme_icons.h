#pragma once

#include <QIcon>
#include <QList>

class QAction;

namespace vantry::gui {

// Gives each command its icon: the desktop icon theme's picture for it, or, where
// the theme has none, Qt's own picture or one drawn here. Commands are known by
// their object names; others keep what they have.
void SetCommandIcons(const QList<QAction*>& actions);

// A padlock, closed for protecting and open for unlocking.
QIcon LockIcon(bool closed);
QIcon EnvelopeIcon();

} // namespace vantry::gui

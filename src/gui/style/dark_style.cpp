/*
 * Sets the program's look in one call. It installs the Fusion style inside a proxy that reverses
 * the header sort arrows. It then sets a dark palette on the whole application, and adds a style
 * sheet for tooltips, group boxes, selected tabs and the status bar. Widgets made after the call
 * take on all three.
 */
#include "dark_style.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>

namespace vantry::gui {

namespace {

// Qt shows an ascending column with a downward arrow; our users read the arrow
// as the direction the names grow, A to Z under an upward arrow, as the desktop
// file managers show it.
class HeaderArrowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        // Only header sort arrows are changed; every other primitive goes to the base style as it
        // is.
        if (element == PE_IndicatorHeaderArrow) {
            // When the option is not a header option, the cast gives null and drawing falls
            // through to the unchanged call below.
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // The option is const, so the arrow is reversed in a copy.
                QStyleOptionHeader flipped(*header);
                // SortDown and SortUp trade places; a header with no sort indicator keeps it.
                if (header->sortIndicator == QStyleOptionHeader::SortDown)
                    flipped.sortIndicator = QStyleOptionHeader::SortUp;
                else if (header->sortIndicator == QStyleOptionHeader::SortUp)
                    flipped.sortIndicator = QStyleOptionHeader::SortDown;
                QProxyStyle::drawPrimitive(element, &flipped, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void ApplyDarkStyle(QApplication& application)
{
    application.setStyle(new HeaderArrowStyle(QStyleFactory::create(QStringLiteral("Fusion"))));

    const QColor charcoal(0x2B, 0x2E, 0x33);
    const QColor slate(0x3A, 0x40, 0x48);
    const QColor base(0x22, 0x25, 0x29);
    const QColor text(0xE6, 0xE8, 0xEB);
    const QColor muted(0x8A, 0x90, 0x98);
    const QColor accent(0x4C, 0x8B, 0xC9);

    QPalette palette;
    palette.setColor(QPalette::Window, charcoal);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, slate);
    palette.setColor(QPalette::ToolTipBase, slate);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, slate);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xFF, 0x6B, 0x6B));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // The bevel shades come from the slate and charcoal tones; lighter(130) gives a colour 30%
    // brighter and darker(140) one 40% darker.
    palette.setColor(QPalette::Light, slate.lighter(130));
    palette.setColor(QPalette::Midlight, slate.lighter(115));
    palette.setColor(QPalette::Mid, slate.darker(120));
    palette.setColor(QPalette::Dark, charcoal.darker(140));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Disabled text in all three text roles turns the muted grey, and a disabled field's
    // background takes the window colour, so a greyed-out control reads as off.
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Base, charcoal);
    application.setPalette(palette);

    // The group box's margin-top leaves room for its title, which the title rule draws in that
    // margin 8 pixels from the left.
    application.setStyleSheet(QStringLiteral(
        "QToolTip { color: #E6E8EB; background-color: #3A4048; border: 1px solid #4C8BC9; }"
        "QGroupBox { border: 1px solid #4A515B; border-radius: 4px; margin-top: 1.2em; padding-top: 4px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #B8C4D0; }"
        "QTabBar::tab:selected { background: #4A515B; }"
        "QStatusBar { background: #24272B; }"));
}

} // namespace vantry::gui

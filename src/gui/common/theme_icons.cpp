/*
 * Gives commands their icons by object name. A table maps each known name to an icon theme name
 * and a fallback, which is either a standard style icon or a lock or envelope drawn here.
 * SetCommandIcons prefers the theme icon and builds the fallback only when the theme has none;
 * actions with unknown names keep whatever icon they had. Drawn icons are painted on a 32-unit
 * grid and rendered at four pixel sizes.
 */
#include "theme_icons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace vantry::gui {

namespace {

// Gold body and dark brown outline used by the lock drawing.
const QColor kMetal(0xd8, 0xb0, 0x48);
const QColor kOutline(0x5a, 0x46, 0x14);

// Runs the same drawing at 16, 24, 32 and 48 pixels; scaling by size / 32 lets draw always work in
// 0 to 32 units, e.g. at 16 pixels the point (10, 15) lands on (5, 7.5). The icon then picks the
// nearest pixmap for each requested size.
QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48 }) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // Ends painting so the pixmap holds the finished drawing before it is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Asks the application style at call time, so fallbacks follow the style in force when
// SetCommandIcons runs.
QIcon Standard(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

// theme is an icon theme name looked up through QIcon::fromTheme; fallback is a function so a
// drawn icon is painted only when the theme lacks that name.
struct Entry {
    const char* theme;
    std::function<QIcon()> fallback;
};

const QHash<QString, Entry>& Table()
{
    using S = QStyle;
    // A function-local static, built on the first call. Several object names share the same theme
    // name and fallback, so actions of the same kind in different windows look alike.
    static const QHash<QString, Entry> table {
        { QStringLiteral("DeleteSelectedAction"),
            { "edit-delete", [] { return Standard(S::SP_TrashIcon); } } },
        { QStringLiteral("RenameSelectedAction"),
            { "document-edit", [] { return Standard(S::SP_FileDialogDetailedView); } } },
        { QStringLiteral("CreateNewFolderAction"),
            { "folder-new", [] { return Standard(S::SP_FileDialogNewFolder); } } },
        { QStringLiteral("PrepeaToSearchAction"),
            { "edit-find", [] { return Standard(S::SP_FileDialogContentsView); } } },
        { QStringLiteral("PrepareToSearchAction"),
            { "edit-find", [] { return Standard(S::SP_FileDialogContentsView); } } },
        { QStringLiteral("EncriptReadyAction"), { "security-high", [] { return LockIcon(true); } } },
        { QStringLiteral("DecriptReadyAction"), { "security-low", [] { return LockIcon(false); } } },
        { QStringLiteral("DecryptReadyAction"), { "security-low", [] { return LockIcon(false); } } },
        { QStringLiteral("EncryptMessageAction"), { "security-high", [] { return LockIcon(true); } } },
        { QStringLiteral("DecryptMessageAction"), { "security-low", [] { return LockIcon(false); } } },
        { QStringLiteral("SystemSettingsAction"),
            { "preferences-system", [] { return Standard(S::SP_ComputerIcon); } } },
        { QStringLiteral("StandardEncryptionSettingsAction"),
            { "dialog-password", [] { return LockIcon(true); } } },
        { QStringLiteral("EncryptionSettingsAction"), { "dialog-password", [] { return LockIcon(true); } } },
        { QStringLiteral("CreatePackageAction"),
            { "package-x-generic", [] { return Standard(S::SP_DirIcon); } } },
        { QStringLiteral("CreateArchiveAction"),
            { "package-x-generic", [] { return Standard(S::SP_DirIcon); } } },
        { QStringLiteral("ClearInformationAction"),
            { "edit-clear", [] { return Standard(S::SP_DialogResetButton); } } },
        { QStringLiteral("ReportAction"),
            { "document-print-preview", [] { return Standard(S::SP_FileDialogDetailedView); } } },
        { QStringLiteral("OutlookAction"), { "mail-send", [] { return EnvelopeIcon(); } } },
        { QStringLiteral("MailAction"), { "mail-send", [] { return EnvelopeIcon(); } } },
        { QStringLiteral("NewMessageAction"), { "mail-message-new", [] { return EnvelopeIcon(); } } },
        { QStringLiteral("SendMailAction"), { "mail-send", [] { return EnvelopeIcon(); } } },
        { QStringLiteral("ReceiveMessageAction"),
            { "mail-send-receive", [] { return Standard(S::SP_ArrowDown); } } },
        { QStringLiteral("DeleteAttachmentsAction"),
            { "edit-clear", [] { return Standard(S::SP_DialogDiscardButton); } } },
        { QStringLiteral("AttachFilesAction"),
            { "mail-attachment", [] { return Standard(S::SP_FileLinkIcon); } } },
        { QStringLiteral("TextEditorAction"),
            { "accessories-text-editor", [] { return Standard(S::SP_FileIcon); } } },
        { QStringLiteral("DirectoryUpAction"),
            { "go-up", [] { return Standard(S::SP_FileDialogToParent); } } },
        { QStringLiteral("BackAction"), { "go-previous", [] { return Standard(S::SP_ArrowBack); } } },
        { QStringLiteral("ForwardAction"), { "go-next", [] { return Standard(S::SP_ArrowForward); } } },
        { QStringLiteral("RefreshAction"), { "view-refresh", [] { return Standard(S::SP_BrowserReload); } } },
        { QStringLiteral("StartProcessAction"),
            { "media-playback-start", [] { return Standard(S::SP_MediaPlay); } } },
        { QStringLiteral("CancelProcessAction"),
            { "process-stop", [] { return Standard(S::SP_MediaStop); } } },
        { QStringLiteral("LoadSMTPAction"),
            { "document-open", [] { return Standard(S::SP_DialogOpenButton); } } },
        { QStringLiteral("LoadPOP3Action"),
            { "document-open", [] { return Standard(S::SP_DialogOpenButton); } } },
        { QStringLiteral("LoadPackageAction"),
            { "document-open", [] { return Standard(S::SP_DialogOpenButton); } } },
        { QStringLiteral("SaveSMTPAction"),
            { "document-save", [] { return Standard(S::SP_DialogSaveButton); } } },
        { QStringLiteral("SavePOP3Action"),
            { "document-save", [] { return Standard(S::SP_DialogSaveButton); } } },
        { QStringLiteral("SavePackageAction"),
            { "document-save", [] { return Standard(S::SP_DialogSaveButton); } } },
        { QStringLiteral("PrintAction"),
            { "document-print", [] { return Standard(S::SP_FileDialogDetailedView); } } },
        { QStringLiteral("PrintMessageAction"),
            { "document-print", [] { return Standard(S::SP_FileDialogDetailedView); } } },
        { QStringLiteral("ExitAction"),
            { "application-exit", [] { return Standard(S::SP_DialogCloseButton); } } },
        { QStringLiteral("HelpInformation"),
            { "help-contents", [] { return Standard(S::SP_DialogHelpButton); } } },
        { QStringLiteral("AboutVantry"),
            { "help-about", [] { return Standard(S::SP_MessageBoxInformation); } } },
    };
    return table;
}

} // namespace

void SetCommandIcons(const QList<QAction*>& actions)
{
    const QHash<QString, Entry>& table = Table();
    for (QAction* action : actions) {
        // The match is exact and case-sensitive on objectName, so an action whose object name is
        // not a key here gets no icon from this function.
        const auto found = table.constFind(action->objectName());
        if (found == table.constEnd())
            continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(found->theme));
        // fromTheme gives a null icon when the current theme has no such name, which is the only
        // case where the fallback is built.
        action->setIcon(themed.isNull() ? found->fallback() : themed);
    }
}

QIcon LockIcon(bool closed)
{
    return Drawn([closed](QPainter& p) {
        p.setPen(QPen(kOutline, 1.5));
        // The shackle, lifted and turned aside when open.
        QPainterPath shackle;
        const double lift = closed ? 0 : 4;
        shackle.moveTo(10, 15 - lift);
        shackle.lineTo(10, 10 - lift);
        shackle.arcTo(10, 3 - lift, 12, 12, 180, -180);
        // When open, the whole shackle is raised 4 units and the right leg ends at 9 - 4 = 5,
        // exactly where the arc already ends, so that side has no leg and hangs free above the
        // body; closed, it reaches down to 15.
        shackle.lineTo(22, closed ? 15 : 9 - lift);
        p.setBrush(Qt::NoBrush);
        // The shackle is stroked first with a thick, darker, round-capped pen, so the body drawn
        // next (y 14 to 29) covers the closed shackle's leg ends at y 15.
        p.setPen(QPen(kMetal.darker(130), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(shackle);
        p.setPen(QPen(kOutline, 1.5));
        p.setBrush(kMetal);
        p.drawRoundedRect(QRectF(6, 14, 20, 15), 2.5, 2.5);
        p.setBrush(kOutline);
        // The keyhole is a dot centred at (16, 20.5) with a slot 1.6 units wide below it, both
        // filled in the outline colour.
        p.drawEllipse(QPointF(16, 20.5), 2.2, 2.2);
        p.drawRect(QRectF(15.2, 21, 1.6, 4.5));
    });
}

QIcon EnvelopeIcon()
{
    return Drawn([](QPainter& p) {
        // A rounded rectangle with a V from its top corners to the middle, in its own blue and
        // pale fill instead of the lock's colours.
        p.setPen(QPen(QColor(0x2a, 0x4a, 0x7a), 1.5));
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRoundedRect(QRectF(3, 8, 26, 17), 2, 2);
        p.drawPolyline(QPolygonF({ QPointF(3.5, 9), QPointF(16, 18.5), QPointF(28.5, 9) }));
    });
}

} // namespace vantry::gui

#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantry::core {

// Writes a rich text document in the subset that reports and messages need: fonts,
// sizes, bold, italic, colours, tab stops, table rows, pictures as PNG, page breaks,
// and a header and footer text on every page. Lengths are twips (1/1440 inch).
// Text is plain: a tab is a tab stop, a line feed a line break within the paragraph.
class RtfWriter {
public:
    enum class Align { Left, Center, Right };

    struct CharFormat {
        int Font = 0; // from AddFont
        double PointSize = 10;
        bool Bold = false;
        bool Italic = false;
        QColor Color; // invalid: the reader's automatic colour
    };
    struct TabStop {
        int Position = 0;
        Align Alignment = Align::Left;
    };
    struct ParagraphFormat {
        Align Alignment = Align::Left;
        std::vector<TabStop> Tabs;
        int SpaceBefore = 0;
        int SpaceAfter = 0;
        int ExactLineHeight = 0; // 0: as high as the text
        int LeftIndent = 0;
    };
    // A piece of text in one format, or a picture when Picture is set.
    struct Run {
        QString Text;
        CharFormat Format;
        QImage Picture;
        int PictureWidth = 0; // twips
        int PictureHeight = 0;
    };
    struct Cell {
        int Width = 0;
        std::vector<Run> Runs;
        Align Alignment = Align::Left;
        QColor Shading; // invalid: none
    };

    RtfWriter();

    // The index of a font family in the font table; the first one added is the default.
    int AddFont(const QString& family);
    void SetPage(int width, int height, int margin);
    // The document's information: title, author and the program that wrote it.
    void SetInfo(const QString& title, const QString& author, const QString& generator);
    // Shown on every page; set before the body is written.
    void SetHeader(const std::vector<Run>& runs);
    void SetHeader(const std::vector<Run>& runs, const ParagraphFormat& format);
    void SetFooter(const std::vector<Run>& runs);
    void SetFooter(const std::vector<Run>& runs, const ParagraphFormat& format);

    void Paragraph(const std::vector<Run>& runs);
    void Paragraph(const std::vector<Run>& runs, const ParagraphFormat& format);
    // One row of a table; an exact height of 0 lets the row grow with its text.
    void TableRow(const std::vector<Cell>& cells, int exactHeight = 0, int cellPadding = 40);
    // The next paragraph or table row begins a new page.
    void PageBreak();

    // The whole document.
    QByteArray Finish() const;

    // Text with the characters RTF reserves escaped and everything beyond ASCII as
    // Unicode escapes with a "?" for readers without Unicode.
    static QByteArray Escape(QStringView text);

private:
    int ColorIndex(const QColor& color);
    QByteArray Runs(const std::vector<Run>& runs);
    QByteArray ParagraphControls(const ParagraphFormat& format) const;
    QByteArray TakeBreak();

    QStringList fonts_;
    std::vector<QColor> colors_;
    int pageWidth_ = 11906;
    int pageHeight_ = 16838;
    int margin_ = 1134;
    QString title_;
    QString author_;
    QString generator_;
    QByteArray header_;
    QByteArray footer_;
    QByteArray body_;
    bool breakBefore_ = false;
};

} // namespace vantry::core

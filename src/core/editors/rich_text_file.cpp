/*
 * Converts between rich text bytes and a QTextDocument. Reading is a single pass over the bytes
 * with a stack of group states; each '{' pushes a copy of the current state and each '}' pops it.
 * Characters collect in a pending buffer, which is flushed into the document with its group's
 * format whenever a group boundary or a control word could change that format. The font and colour
 * tables fill lookup tables that later formats use by number. Writing goes the other way: each
 * block's fragments become runs of one RtfWriter paragraph, and each font family is registered
 * only once.
 */
#include "rich_text_file.h"

#include "core/report/rtf_writer.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>
#include <vector>

namespace vantry::core {

namespace {

// What a group has set; a group starts with its parent's.
struct GroupState {
    // -1 means no font is selected. FormatOf sets a family only when the number was named in the
    // font table.
    int font = -1;
    // This size is in points, while \fs gives half points, so \fs24 sets 12.
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    int color = 0; // index into the colour table; 0 is automatic
    int background = 0;
    int skipAfterUnicode = 1;
    bool skip = false; // a destination whose text is not shown
    bool fontTable = false;
    bool colorTable = false;
};

// Destinations whose content is no part of the body text.
bool IsHiddenDestination(const QByteArray& word)
{
    // Each word is compared whole against the full run of letters, so \headerl matches its own
    // entry and never matches "header".
    static const QByteArray kHidden[]
        = { "info", "stylesheet", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
              "footerf", "pict", "object", "listtable", "listoverridetable", "rsidtbl", "generator",
              "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst" };
    for (const QByteArray& hidden : kHidden)
        if (word == hidden)
            return true;
    return false;
}

class Reader {
public:
    Reader(const QByteArray& bytes, QTextDocument& document)
        : bytes_(bytes)
        , cursor_(&document)
    {
    }

    void Run()
    {
        // One edit block around the whole read, so loading becomes a single undo step.
        cursor_.beginEditBlock();
        // The stack starts with one default state. A surplus '}' never pops it, so unbalanced
        // input keeps being read with the outermost state.
        std::vector<GroupState> stack { GroupState() };
        qsizetype at = 0;
        int unicodeSkip = 0; // fallback characters still to drop after \uN
        while (at < bytes_.size()) {
            const char c = bytes_[at];
            if (c == '{') {
                // Flushing before the push and before the pop gives text gathered so far the
                // format of the group it was written in.
                Flush(stack.back());
                stack.push_back(stack.back());
                ++at;
                continue;
            }
            if (c == '}') {
                Flush(stack.back());
                if (stack.size() > 1)
                    stack.pop_back();
                ++at;
                continue;
            }
            // Raw line ends are not text in rich text. Paragraphs come only from \par and breaks
            // only from \line.
            if (c == '\r' || c == '\n') {
                ++at;
                continue;
            }
            GroupState& state = stack.back();
            if (c != '\\') {
                ++at;
                if (unicodeSkip > 0) {
                    --unicodeSkip;
                    continue;
                }
                Text(state, QChar::fromLatin1(c));
                continue;
            }
            // A control word, symbol or escaped character.
            ++at;
            // A backslash as the last byte ends the reading. Text still pending is flushed after
            // the loop.
            if (at >= bytes_.size())
                break;
            const char next = bytes_[at];
            if (next == '\\' || next == '{' || next == '}') {
                ++at;
                if (unicodeSkip > 0) {
                    --unicodeSkip;
                    continue;
                }
                Text(state, QChar::fromLatin1(next));
                continue;
            }
            if (next == '\'') {
                // The two hex digits after \' become one Latin-1 character, so "\'e9" gives é
                // whatever code page the file declares.
                const int value = bytes_.mid(at + 1, 2).toInt(nullptr, 16);
                at += 3;
                if (unicodeSkip > 0) {
                    --unicodeSkip;
                    continue;
                }
                Text(state, QChar::fromLatin1(static_cast<char>(value)));
                continue;
            }
            if (next == '*') {
                // \* makes the group an ignorable destination. Nested groups inherit the skip, and
                // it ends when the group closes, because the copied state is popped.
                state.skip = true;
                ++at;
                continue;
            }
            // Only \~ produces text (a no-break space). Any other symbol, such as \- or \_, is
            // dropped.
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++at; // a control symbol such as \~ or \-
                if (next == '~')
                    Text(state, QChar(0x00A0));
                continue;
            }
            // A control word is a run of letters, optionally followed by a signed number. Example:
            // in "\fs24 Hello" the word is "fs", the number is 24, and at ends past the space, so
            // "Hello" is text.
            qsizetype end = at;
            while (end < bytes_.size() && std::isalpha(static_cast<unsigned char>(bytes_[end])))
                ++end;
            const QByteArray word = bytes_.mid(at, end - at);
            qsizetype numberEnd = end;
            if (numberEnd < bytes_.size() && bytes_[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[numberEnd])))
                ++numberEnd;
            // A lone '-' with no digits is no number. at then stays at the '-', which is read next
            // as text.
            const bool hasNumber = numberEnd > end && !(numberEnd == end + 1 && bytes_[end] == '-');
            // With no number the value is -1. Since -1 != 0, a bare "\b" or "\i" turns the style
            // on, and "\b0" turns it off.
            const int number = hasNumber ? bytes_.mid(end, numberEnd - end).toInt() : -1;
            at = hasNumber ? numberEnd : end;
            if (at < bytes_.size() && bytes_[at] == ' ')
                ++at; // the delimiter belongs to the word
            unicodeSkip = 0;

            if (word == "u" && hasNumber) {
                Text(state, QChar(static_cast<char16_t>(number < 0 ? number + 65536 : number)));
                unicodeSkip = state.skipAfterUnicode;
                continue;
            }
            // Flushing here, before the word takes effect, keeps the earlier format on text
            // already collected.
            Flush(state);
            if (word == "fonttbl") {
                state.fontTable = true;
                state.skip = true;
            } else if (word == "colortbl") {
                state.colorTable = true;
                state.skip = true;
                // The invalid entry appended here is index 0, the automatic colour. Each ';' in
                // Text appends the next entry, and the \red, \green and \blue words fill the last
                // one. So "{\colortbl;\red255\green0\blue0;}" puts that colour at index 1 and
                // leaves a trailing invalid entry. Entries that never get a colour word stay
                // invalid, and FormatOf ignores them.
                colors_.append(QColor());
            } else if (IsHiddenDestination(word)) {
                state.skip = true;
            } else if (word == "f" && hasNumber) {
                state.font = number;
            } else if (word == "red" && state.colorTable) {
                colors_.last().setRed(number);
            } else if (word == "green" && state.colorTable) {
                colors_.last().setGreen(number);
            } else if (word == "blue" && state.colorTable) {
                colors_.last().setBlue(number);
            } else if (word == "fs" && hasNumber) {
                state.pointSize = number / 2.0;
            } else if (word == "b") {
                state.bold = number != 0;
            } else if (word == "i") {
                state.italic = number != 0;
            } else if (word == "cf" && hasNumber) {
                state.color = number;
            } else if ((word == "cb" || word == "highlight" || word == "chcbpat") && hasNumber) {
                state.background = number;
            } else if (word == "plain") {
                const GroupState kept = state;
                state = GroupState();
                state.skip = kept.skip;
                state.skipAfterUnicode = kept.skipAfterUnicode;
            } else if (word == "uc" && hasNumber) {
                state.skipAfterUnicode = number;
            } else if (word == "par" && !state.skip) {
                // The break comes in when more follows, so the closing \par adds no
                // empty paragraph.
                if (breakPending_)
                    cursor_.insertBlock();
                breakPending_ = true;
            } else if (word == "line" && !state.skip) {
                Text(state, QChar(QChar::LineSeparator));
            } else if (word == "tab" && !state.skip) {
                Text(state, QLatin1Char('\t'));
            }
        }
        Flush(stack.back());
        cursor_.endEditBlock();
    }

private:
    void Text(GroupState& state, QChar c)
    {
        // Font names are trimmed when stored. A later entry with the same number replaces an
        // earlier one.
        if (state.fontTable) {
            // "\f1 Arial;" names font 1.
            if (c == QLatin1Char(';')) {
                fonts_.insert(state.font, pendingFont_.trimmed());
                pendingFont_.clear();
            } else {
                pendingFont_.append(c);
            }
            return;
        }
        // Inside the colour table only ';' matters, since it starts the next entry; all other text
        // is ignored.
        if (state.colorTable) {
            if (c == QLatin1Char(';'))
                colors_.append(QColor());
            return;
        }
        if (state.skip)
            return;
        pending_.append(c);
    }

    // Size, weight and italic are always set. The family and colours are set only when their
    // numbers resolve to known, valid entries; otherwise the document's defaults show.
    QTextCharFormat FormatOf(const GroupState& state) const
    {
        QTextCharFormat format;
        if (fonts_.contains(state.font))
            format.setFontFamilies({ fonts_.value(state.font) });
        format.setFontPointSize(state.pointSize);
        format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state.italic);
        if (state.color > 0 && state.color < colors_.size() && colors_[state.color].isValid())
            format.setForeground(colors_[state.color]);
        if (state.background > 0 && state.background < colors_.size() && colors_[state.background].isValid())
            format.setBackground(colors_[state.background]);
        return format;
    }

    // A break left pending by \par is inserted only here, just before real text. Example:
    // "A\par\par B" gives three blocks "A", "" and "B", while a final \par adds none.
    void Flush(const GroupState& state)
    {
        if (pending_.isEmpty())
            return;
        if (breakPending_)
            cursor_.insertBlock();
        breakPending_ = false;
        cursor_.insertText(pending_, FormatOf(state));
        pending_.clear();
    }

    // The reader keeps only a reference to the bytes, so it must not outlive them.
    // ReadRichTextInto uses it as a temporary within the call.
    const QByteArray& bytes_;
    QTextCursor cursor_;
    QHash<int, QString> fonts_;
    QString pendingFont_;
    QList<QColor> colors_;
    QString pending_;
    bool breakPending_ = false;
};

} // namespace

// The whole document is replaced in both paths: it is cleared first, then either filled as plain
// text or by the reader.
void ReadRichTextInto(const QByteArray& bytes, QTextDocument& document)
{
    document.clear();
    // Only bytes starting exactly with "{\rtf" are parsed. Leading whitespace or a byte order mark
    // sends the file down the plain text path.
    if (!bytes.startsWith("{\\rtf")) {
        document.setPlainText(QString::fromUtf8(bytes));
        return;
    }
    Reader(bytes, document).Run();
}

QByteArray RichTextOf(const QTextDocument& document, const QString& title)
{
    RtfWriter writer;
    QHash<QString, int> fonts;
    // Deduplicates by family name, so each family is added to the writer once and every fragment
    // using it gets the same index.
    const auto fontOf = [&](const QString& family) {
        const auto found = fonts.constFind(family);
        if (found != fonts.constEnd())
            return found.value();
        const int index = writer.AddFont(family);
        fonts.insert(family, index);
        return index;
    };
    const QString defaultFamily = document.defaultFont().family();
    // The default family is registered before any fragment's family, so it gets the writer's
    // earliest font entry.
    fontOf(defaultFamily);
    if (!title.isEmpty())
        writer.SetInfo(title, QString(), QStringLiteral("Vantry"));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<RtfWriter::Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QStringList families = format.fontFamilies().toStringList();
            RtfWriter::CharFormat out;
            out.Font = fontOf(families.isEmpty() ? defaultFamily : families.first());
            // fontPointSize is 0 when the fragment sets no size; such fragments take the
            // document's default size.
            out.PointSize
                = format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
            // Weights above bold, such as black, also count as bold.
            out.Bold = format.fontWeight() >= QFont::Bold;
            out.Italic = format.fontItalic();
            // The colour is set only when the fragment has its own foreground; otherwise the run
            // keeps the writer's default.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                out.Color = format.foreground().color();
            // Line breaks inside a paragraph are line feeds to the writer.
            runs.push_back(
                { fragment.text().replace(QChar(QChar::LineSeparator), QLatin1Char('\n')), out, {}, 0, 0 });
        }
        // Every block becomes a paragraph. An empty block gives a paragraph with no runs, so blank
        // lines survive the round trip.
        writer.Paragraph(runs);
    }
    return writer.Finish();
}

} // namespace vantry::core

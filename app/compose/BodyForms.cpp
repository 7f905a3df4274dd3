#include "compose/BodyForms.h"

#include "mime/coders/HtmlCharRef.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ondrel {

int HtmlFontSize(double points)
{
    if (points < 4)
        return 1;
    if (points < 7)
        return 2;
    if (points < 11)
        return 3;
    if (points < 16)
        return 4;
    if (points < 21)
        return 5;
    if (points < 31)
        return 6;
    return 7;
}

namespace {

struct Attributes {
    bool bold = false, italic = false, underline = false, center = false;
    QString face;
    double points = 0;
    QRgb color = 0;

    bool sameFont(const Attributes &o) const { return face == o.face && points == o.points && color == o.color; }
};

QString familyOf(const QTextCharFormat &f, const QTextDocument &doc)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = f.font().family();
    return family.isEmpty() ? doc.defaultFont().family() : family;
}

double pointsOf(const QTextCharFormat &f, const QTextDocument &doc)
{
    const double p = f.fontPointSize();
    return p > 0 ? p : doc.defaultFont().pointSizeF();
}

QRgb colorOf(const QTextCharFormat &f)
{
    const QBrush b = f.foreground();
    return b.style() == Qt::NoBrush ? qRgb(0, 0, 0) : b.color().rgb();
}

// The insertion attributes with the caret just after the character at pos.
Attributes attributesAfter(const QTextDocument &doc, int pos)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(pos + 1);
    const QTextCharFormat f = c.charFormat();
    Attributes a;
    a.bold = f.fontWeight() >= QFont::Bold;
    a.italic = f.fontItalic();
    a.underline = f.fontUnderline();
    a.center = (c.blockFormat().alignment() & Qt::AlignHCenter) != 0;
    a.face = familyOf(f, doc);
    a.points = pointsOf(f, doc);
    a.color = colorOf(f);
    return a;
}

QString fontTag(const Attributes &a)
{
    return QStringLiteral("<FONT FACE=\"%1\" SIZE=%2 COLOR=\"#%3\">")
        .arg(a.face)
        .arg(HtmlFontSize(a.points))
        .arg(QStringLiteral("%1").arg(a.color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
}

QString styleOpenings(const Attributes &a)
{
    QString s;
    if (a.bold)
        s += QLatin1String("<b>");
    if (a.italic)
        s += QLatin1String("<i>");
    if (a.underline)
        s += QLatin1String("<u>");
    return s;
}

// Lines written as a stream: write() adds to the current line, writeln() ends it.
struct LineStream {
    QStringList lines;
    QString current;
    void write(const QString &s) { current += s; }
    void writeln(const QString &s = {})
    {
        lines << current + s;
        current.clear();
    }
};

} // namespace

QStringList HtmlBodyLines(const QTextDocument &document)
{
    LineStream out;
    for (const char *l : {"<HTML>", "<HEAD>", "<TITLE>tarq</TITLE>", "</HEAD>", "<BODY BACKGROUND=\"#FFFFFF\">",
                          "<BASEFONT SIZE=3>"})
        out.writeln(QLatin1String(l));
    bool started = false;
    Attributes prev;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            qsizetype width = 1;
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                width = 2;
            }
            const Attributes a = attributesAfter(document, block.position() + int(i + width - 1));
            if (!started) {
                if (a.center)
                    out.writeln(QStringLiteral("<CENTER>"));
                out.writeln(fontTag(a));
                out.write(styleOpenings(a));
                started = true;
            } else {
                if (prev.center && !a.center)
                    out.write(QStringLiteral("</CENTER>"));
                if (prev.underline && !a.underline)
                    out.write(QStringLiteral("</u>"));
                if (prev.italic && !a.italic)
                    out.write(QStringLiteral("</i>"));
                if (prev.bold && !a.bold)
                    out.write(QStringLiteral("</b>"));
                if (!a.sameFont(prev)) {
                    out.writeln();
                    out.writeln(QStringLiteral("</FONT>") + fontTag(a));
                    out.write(styleOpenings(a));
                }
                if (!prev.center && a.center)
                    out.write(QStringLiteral("<CENTER>"));
                if (!prev.bold && a.bold)
                    out.write(QStringLiteral("<b>"));
                if (!prev.italic && a.italic)
                    out.write(QStringLiteral("<i>"));
                if (!prev.underline && a.underline)
                    out.write(QStringLiteral("<u>"));
            }
            if (code > 255)
                out.write(QStringLiteral("&#%1;").arg(quint32(code)));
            else
                out.write(HtmlCharRef(QChar(char16_t(code))));
            prev = a;
            i += width - 1;
        }
        out.writeln(QStringLiteral("<br>"));
    }
    if (started) {
        if (prev.bold)
            out.write(QStringLiteral("</b>"));
        if (prev.italic)
            out.write(QStringLiteral("</i>"));
        if (prev.underline)
            out.write(QStringLiteral("</u>"));
    }
    for (const char *l : {"</CENTER>", "</FONT>", "</BODY>", "</HTML>"})
        out.writeln(QLatin1String(l));
    return out.lines;
}

QStringList EnrichedBodyLines(const QTextDocument &document)
{
    QStringList lines;
    const QString defaultFamily = document.defaultFont().family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool first = block == document.begin();
        if (!first)
            lines << QString(); // n line ends make n-1 breaks: one more per break
        if (!first && block.text().isEmpty())
            continue;
        QString line;
        const Qt::Alignment align = block.blockFormat().alignment();
        const char *env = (align & Qt::AlignHCenter) ? "center" : (align & Qt::AlignRight) ? "flushright" : nullptr;
        if (env)
            line += QStringLiteral("<%1>").arg(QLatin1String(env));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            QStringList closing;
            const auto open = [&](const QString &tag, const QString &param = {}) {
                line += u'<' + tag + u'>';
                if (!param.isEmpty())
                    line += QStringLiteral("<param>") + param + QStringLiteral("</param>");
                closing.prepend(QStringLiteral("</") + tag + u'>');
            };
            if (f.fontWeight() >= QFont::Bold)
                open(QStringLiteral("bold"));
            if (f.fontItalic())
                open(QStringLiteral("italic"));
            if (f.fontUnderline())
                open(QStringLiteral("underline"));
            const QString family = familyOf(f, document);
            if (family != defaultFamily)
                open(QStringLiteral("fontfamily"), family);
            const QRgb rgb = colorOf(f);
            if ((rgb & 0xFFFFFF) != 0) {
                const QColor c(rgb);
                open(QStringLiteral("color"), QStringLiteral("%1,%2,%3")
                                                  .arg(c.red() * 257, 4, 16, QLatin1Char('0'))
                                                  .arg(c.green() * 257, 4, 16, QLatin1Char('0'))
                                                  .arg(c.blue() * 257, 4, 16, QLatin1Char('0')));
            }
            QString text = frag.text();
            text.replace(QLatin1Char('<'), QLatin1String("<<"));
            text.replace(QChar::LineSeparator, QLatin1Char(' '));
            line += text + closing.join(QString());
        }
        if (env)
            line += QStringLiteral("</%1>").arg(QLatin1String(env));
        lines << line;
    }
    return lines;
}

} // namespace ondrel

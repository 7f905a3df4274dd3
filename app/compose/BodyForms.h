#pragma once
// The formatted body forms of the outgoing message, made from the composing window's document.
//
// HTML: the document walked character by character, line by line: the attributes of each
// character (bold, italic, underline, centring, colour, font name and point size) compared with
// those of the one before give the tags; each character is written escaped ("&#32;" for a blank,
// "&#code;" for codes above 255 too); every line ends with "<br>".
// Enriched text (RFC 1896), the body form "RTF" labelled TEXT/ENRICHED: there is no rich text
// writer, so the formatting travels as <bold>, <italic>, <underline>, <color>, <fontfamily>,
// <center> and <flushright>; "<" is written "<<" and each line break of the document as an empty
// line (n line ends are n-1 breaks).

#include <QStringList>

class QTextDocument;

namespace ondrel {

// The HTML body lines (without line ends).
QStringList HtmlBodyLines(const QTextDocument &document);
// The HTML size for a point size: 1 below 4, 2 below 7, 3 below 11, 4 below 16, 5 below 21, 6 below 31, else 7.
int HtmlFontSize(double points);
// The text/enriched body lines (without line ends).
QStringList EnrichedBodyLines(const QTextDocument &document);

} // namespace ondrel

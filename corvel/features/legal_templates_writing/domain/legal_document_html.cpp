/*
 * Cleans template HTML and converts it between editor, plain text and a Word-openable page.
 * sanitize is the core: it scans the markup once, rebuilds the tags it keeps from allow lists and
 * escapes the text between them. forExport runs sanitize first and then changes alignment and
 * digits, relying on the well-formed result, and wordDocument places that output inside a fixed
 * page with the office's details. Other inserted values go through escape instead. The lookup sets
 * and patterns are static, built on first use and then only read.
 */
#include "corvel/features/legal_templates_writing/domain/legal_document_html.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace corvel {

LegalDocumentOffice LegalDocumentOffice::from(const std::optional<OfficeDataModel>& office) {
  LegalDocumentOffice values;
  // No office data leaves the fields at their defaults, which wordDocument reads as lines to omit.
  if (!office) return values;
  values.officeName = office->name;
  values.firmName = office->firmName.value_or(QString());
  values.address = office->address.value_or(QString());
  // The mobile number stands in only when phone is absent, not when it is present but empty.
  values.phone = office->phone ? *office->phone : office->mobile.value_or(QString());
  values.assistantLawyers = office->assistantLawyers.value_or(QString());
  values.poaNumber = office->poaNumber.value_or(QString());
  values.logo = office->logo.value_or(QString());
  return values;
}

namespace LegalDocumentHtml {

namespace {

// Tags whose markup survives. A tag in neither this set nor the next loses its markup but keeps
// its text: "<font>x</font>" becomes "x".
const QSet<QString>& keptTags() {
  static const QSet<QString> tags{
      u"p"_qs,     u"div"_qs,   u"span"_qs,  u"br"_qs,      u"hr"_qs,         u"b"_qs,     u"strong"_qs,
      u"i"_qs,     u"em"_qs,    u"u"_qs,     u"s"_qs,       u"sub"_qs,        u"sup"_qs,   u"h1"_qs,
      u"h2"_qs,    u"h3"_qs,    u"h4"_qs,    u"h5"_qs,      u"h6"_qs,         u"ul"_qs,    u"ol"_qs,
      u"li"_qs,    u"blockquote"_qs,         u"table"_qs,   u"caption"_qs,    u"thead"_qs, u"tbody"_qs,
      u"tfoot"_qs, u"tr"_qs,    u"th"_qs,    u"td"_qs,      u"colgroup"_qs,   u"col"_qs};
  return tags;
}

// Elements whose content goes with them, because it is code, metadata or foreign markup that would
// otherwise show up as document text.
const QSet<QString>& droppedWithContent() {
  static const QSet<QString> tags{u"script"_qs, u"style"_qs,    u"head"_qs,     u"title"_qs, u"xml"_qs,
                                  u"iframe"_qs, u"frame"_qs,    u"object"_qs,   u"embed"_qs, u"applet"_qs,
                                  u"noscript"_qs, u"template"_qs, u"svg"_qs,    u"math"_qs};
  return tags;
}

// Anything not listed is left out by serialise, so onclick, class, id and src disappear. Names are
// compared in lower case, as parseTag delivers them.
const QSet<QString>& keptAttributes() {
  static const QSet<QString> names{u"style"_qs, u"dir"_qs,     u"align"_qs,  u"valign"_qs,
                                   u"width"_qs, u"colspan"_qs, u"rowspan"_qs};
  return names;
}

// Elements without content: serialise writes no closing tag for them.
bool isVoid(const QString& tag) { return tag == u"br" || tag == u"hr" || tag == u"col"; }

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// ASCII only, unlike QChar::isDigit, which also accepts Arabic-Indic digits. Those are not valid
// in a character reference and must not be shifted again by arabicDigits.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) {
  return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of a well-formed character reference at `at` ("&amp;", "&#1575;", "&#x627;"), or 0.
qsizetype referenceLength(QStringView text, qsizetype at) {
  if (at >= text.size() || text[at] != u'&') return 0;
  qsizetype i = at + 1;
  if (i < text.size() && text[i] == u'#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex) ++i;
    const qsizetype digitsFrom = i;
    while (i < text.size() && (hex ? isHexDigit(text[i]) : isAsciiDigit(text[i]))) ++i;
    // "&#;" and "&#x;" have no digits and so count as plain text.
    if (i == digitsFrom) return 0;
  } else {
    // Names are checked by shape, not against a list, so "&foo;" counts as well-formed too.
    if (i >= text.size() || !isAsciiLetter(text[i])) return 0;
    while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]))) ++i;
  }
  if (i >= text.size() || text[i] != u';') return 0;
  // i stands on the semicolon: for "&amp;" at 0 it is 4, giving a length of 5.
  return i + 1 - at;
}

// Text escaped, except the well-formed references it holds.
QString escapeKeepingReferences(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    // Recognising references first prevents double escaping: "a & b &lt; c" becomes "a &amp; b
    // &lt; c", with the second reference untouched.
    const qsizetype reference = referenceLength(text, i);
    if (reference > 0) {
      out += text.mid(i, reference);
      i += reference;
      continue;
    }
    const QChar c = text[i++];
    if (c == u'&') out += u"&amp;";
    else if (c == u'<') out += u"&lt;";
    else if (c == u'>') out += u"&gt;";
    else if (c == u'"') out += u"&quot;";
    else out += c;
  }
  return out;
}

// An attribute value as a browser reads it: the common named and every numeric reference decoded.
QString decodeReferences(QStringView value) {
  QString out;
  for (qsizetype i = 0; i < value.size();) {
    const qsizetype length = referenceLength(value, i);
    if (length == 0) {
      out += value[i++];
      continue;
    }
    // Strips the "&" and ";". "&#x6A;" has length 6, so the body is "#x6A"; after its
    // two-character prefix, "6A" in base 16 is 106, the letter j.
    const QStringView body = value.mid(i + 1, length - 2);
    std::optional<char32_t> decoded;
    if (body.startsWith(u'#')) {
      const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
      bool ok = false;
      const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
      // Zero, a number above the Unicode range or one too large for uint becomes the replacement
      // character.
      decoded = ok && code > 0 && code <= 0x10FFFF ? char32_t(code) : char32_t(0xFFFD);
    } else if (body == u"amp") decoded = U'&';
    else if (body == u"lt") decoded = U'<';
    else if (body == u"gt") decoded = U'>';
    else if (body == u"quot") decoded = U'"';
    else if (body == u"apos") decoded = U'\'';
    else if (body == u"nbsp") decoded = U'\u00A0';
    else if (body.compare(u"colon", Qt::CaseInsensitive) == 0) decoded = U':';
    else if (body.compare(u"lpar", Qt::CaseInsensitive) == 0) decoded = U'(';
    else if (body.compare(u"bsol", Qt::CaseInsensitive) == 0) decoded = U'\\';
    // A name not in the list above stays as written; serialise later escapes its "&".
    if (decoded) out += QString::fromUcs4(&*decoded, 1);
    else out += value.mid(i, length);
    i += length;
  }
  return out;
}

// Only the declarations a word processor lays out with: no Office-only rules (field codes
// among them) and nothing that loads, runs or hides text from this check.
QString cleanStyle(const QString& style) {
  // Backslash and comment opener are listed because CSS lets an escape spell a letter or a comment
  // sit between tokens, so the plain search for the other words could miss them.
  static const QStringList refused{u"url("_qs, u"expression"_qs, u"javascript:"_qs, u"@import"_qs, u"/*"_qs, u"\\"_qs};
  QStringList kept;
  // Declarations are judged one by one, so a refused one does not cost its neighbours: "color:
  // red; mso-element: x; background: url(a)" comes out as "color: red".
  for (const QString& raw : style.split(u';')) {
    const QString declaration = raw.trimmed();
    const qsizetype colon = declaration.indexOf(u':');
    // Drops empty pieces and those without a property name before the colon.
    if (colon <= 0) continue;
    const QString property = declaration.left(colon).trimmed().toLower();
    if (property.startsWith(u"mso-")) continue;
    const QString lowered = declaration.toLower();
    bool bad = false;
    for (const QString& word : refused) bad = bad || lowered.contains(word);
    if (!bad) kept << declaration;
  }
  return kept.join(u"; ");
}

// One parsed tag on its way from parseTag to serialise. Attributes keep source order and may
// repeat; serialise settles duplicates.
struct Tag {
  QString name;  // lower case
  bool closing = false;
  QList<QPair<QString, QString>> attributes;  // lower-case names, decoded values
};

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// The tag between "<" and ">" (both excluded); nothing when it has no name.
std::optional<Tag> parseTag(QStringView inner) {
  Tag tag;
  qsizetype i = 0;
  if (i < inner.size() && inner[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const qsizetype nameFrom = i;
  if (i >= inner.size() || !isAsciiLetter(inner[i])) return std::nullopt;
  while (i < inner.size() && !isSpace(inner[i]) && inner[i] != u'/') ++i;
  tag.name = inner.mid(nameFrom, i - nameFrom).toString().toLower();
  // Every round moves forward: it consumes a name, or at least the "=" when the name is empty, so
  // odd input cannot stall it. An attribute without "=" gets an empty value.
  while (i < inner.size()) {
    while (i < inner.size() && (isSpace(inner[i]) || inner[i] == u'/')) ++i;
    const qsizetype attrFrom = i;
    while (i < inner.size() && !isSpace(inner[i]) && inner[i] != u'/' && inner[i] != u'=') ++i;
    const QString name = inner.mid(attrFrom, i - attrFrom).toString().toLower();
    while (i < inner.size() && isSpace(inner[i])) ++i;
    QString value;
    if (i < inner.size() && inner[i] == u'=') {
      ++i;
      while (i < inner.size() && isSpace(inner[i])) ++i;
      if (i < inner.size() && (inner[i] == u'"' || inner[i] == u'\'')) {
        const QChar quote = inner[i++];
        const qsizetype valueFrom = i;
        while (i < inner.size() && inner[i] != quote) ++i;
        value = decodeReferences(inner.mid(valueFrom, i - valueFrom));
        // Steps over the closing quote; when it is missing, the value has run to the end of the
        // tag.
        if (i < inner.size()) ++i;
      } else {
        // An unquoted value ends only at white space, so a slash belongs to it: "width=5/" gives
        // "5/".
        const qsizetype valueFrom = i;
        while (i < inner.size() && !isSpace(inner[i])) ++i;
        value = decodeReferences(inner.mid(valueFrom, i - valueFrom));
      }
    }
    if (!name.isEmpty()) tag.attributes.append({name, value});
  }
  return tag;
}

// Writes the tag anew from its parsed parts, so nothing of the source spelling is carried over.
// "<BR/>" becomes "<br>", and "</br>" becomes nothing.
QString serialise(const Tag& tag) {
  if (tag.closing) return isVoid(tag.name) ? QString() : u"</"_qs + tag.name + u">"_qs;
  QString out = u"<"_qs + tag.name;
  QSet<QString> written;
  for (const auto& [name, raw] : tag.attributes) {
    // The first of repeated attributes wins, as in browsers: width="5" width="9" keeps 5.
    if (!keptAttributes().contains(name) || written.contains(name)) continue;
    const QString value = name == u"style" ? cleanStyle(raw) : raw;
    // A style with nothing left is omitted before it is marked as written, so a later style on the
    // same tag can still be used.
    if (name == u"style" && value.isEmpty()) continue;
    written.insert(name);
    // Values were decoded by parseTag, so they must be escaped in full here; otherwise a decoded
    // quote would end the attribute early.
    out += u" "_qs + name + u"=\""_qs + escape(value) + u"\""_qs;
  }
  return out + u">"_qs;
}

// Where the content of a dropped element ends: after its closing tag, or the end of the text.
qsizetype afterClosing(QStringView html, qsizetype from, const QString& name) {
  const QString opener = u"</"_qs + name;
  for (qsizetype at = html.indexOf(opener, from, Qt::CaseInsensitive); at >= 0;
       at = html.indexOf(opener, at + 1, Qt::CaseInsensitive)) {
    qsizetype i = at + opener.size();
    // The name must be followed by white space, ">" or the end of the text; a longer name sends
    // the search on to the next match.
    if (i < html.size() && !isSpace(html[i]) && html[i] != u'>') continue;  // "</scripts"
    const qsizetype end = html.indexOf(u'>', i);
    // A closing tag that never reaches ">" takes the rest of the text with it.
    return end < 0 ? html.size() : end + 1;
  }
  return html.size();
}

}  // namespace

// Adds each digit's distance from '0' to U+0660, so '7' becomes U+0667. Meant for bare text: run
// over markup it would also change "h1" or "12pt", which is why forExport feeds it only the pieces
// between tags.
QString arabicDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (isAsciiDigit(c)) c = QChar(u'\u0660' + (c.unicode() - u'0'));
  return out;
}

QString escape(const QString& text) {
  QString out = text;
  // The ampersand must go first; after the others it would turn a fresh "&lt;" into "&amp;lt;".
  // Apostrophes are left alone, so attribute values built with this need double quotes.
  out.replace(u'&', u"&amp;"_qs);
  out.replace(u'<', u"&lt;"_qs);
  out.replace(u'>', u"&gt;"_qs);
  out.replace(u'"', u"&quot;"_qs);
  return out;
}

bool usesSubjectSidebar(const std::optional<QString>& categoryName) {
  // An absent name selects the sidebar, while a blank one matches no word and does not.
  if (!categoryName) return true;
  QString name = categoryName->trimmed();
  // Folds the hamza forms of alef into the bare letter, since the words below are spelled with it.
  // A category starting with "إعلان" thus matches "اعلان".
  for (const QChar hamza : {QChar(u'أ'), QChar(u'إ'), QChar(u'آ')}) name.replace(hamza, QChar(u'ا'));
  for (const char16_t* word : {u"اعلان", u"انذار", u"عرائض", u"عريض", u"استئناف", u"استاناف", u"توكيل"})
    if (name.contains(QString::fromUtf16(word))) return true;
  return false;
}

QString toPlainText(const QString& html) {
  if (html.isEmpty()) return {};
  static const QRegularExpression returns(u"\r\n?"_qs);
  static const QRegularExpression breaks(u"<br\\s*/?>|</(p|div|h[1-6]|li|tr)\\s*>"_qs,
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(u"<[^>]+>"_qs);
  static const QRegularExpression blanks(u"[ \\t]+"_qs);
  static const QRegularExpression aroundBreak(u" *\\n *"_qs);
  static const QRegularExpression breakRuns(u"\\n{2,}"_qs);
  QString text = html;
  // Line ends are unified first, so that the later patterns need to know only "\n".
  text.replace(returns, u"\n"_qs);
  text.replace(breaks, u"\n"_qs);
  // Has to follow the line above, or the paragraph ends would vanish without a break, and precede
  // the decoding below, so that an escaped "&lt;b&gt;" survives as the text "<b>".
  text.replace(tags, QString());
  text.replace(u"&nbsp;"_qs, u" "_qs);
  text.replace(u"&amp;"_qs, u"&"_qs);
  text.replace(u"&lt;"_qs, u"<"_qs);
  text.replace(u"&gt;"_qs, u">"_qs);
  text.replace(u"&quot;"_qs, u"\""_qs);
  text.replace(u"&#39;"_qs, u"'"_qs);
  text.replace(u"&apos;"_qs, u"'"_qs);
  text.replace(blanks, u" "_qs);
  // Spaces around breaks go before runs are collapsed, because "\n \n" is not yet a run.
  // "<p>a</p><p>&nbsp;</p><p>b</p>" passes through "a\n\nb\n" and ends as "a" and "b" on adjacent
  // lines, with the blank paragraph gone.
  text.replace(aroundBreak, u"\n"_qs);
  text.replace(breakRuns, u"\n"_qs);
  return text.trimmed();
}

QString fromPlainText(const QString& text) {
  QString html;
  // One paragraph per line. A blank line holds a non-breaking space because an empty paragraph
  // could collapse to no height; "a\n\nb" gives three paragraphs, and empty text gives one blank
  // one.
  for (const QString& line : text.split(u'\n')) {
    if (line.trimmed().isEmpty()) html += u"<p>&nbsp;</p>";
    else html += u"<p style=\"direction: rtl; text-align: right;\">"_qs + escape(line) + u"</p>"_qs;
  }
  return html;
}

QString sanitize(const QString& html) {
  const QStringView in(html);
  QString out;
  out.reserve(html.size());
  // Start of the text not yet written out. Between markup items the range from here to i is
  // pending, and flushText escapes it in one go.
  qsizetype textFrom = 0;
  auto flushText = [&](qsizetype until) {
    if (until > textFrom) out += escapeKeepingReferences(in.mid(textFrom, until - textFrom));
  };
  qsizetype i = 0;
  while (i < in.size()) {
    if (in[i] != u'<') {
      ++i;
      continue;
    }
    const QStringView rest = in.mid(i);
    qsizetype next = -1;  // where scanning resumes after a markup item
    std::optional<QString> replacement;
    // Tested before the general "<!" case, because a comment may contain ">" and has to run to its
    // "-->". An unclosed comment takes the rest of the input.
    if (rest.startsWith(u"<!--")) {
      // Comments, conditional comments and the field codes inside them go whole.
      const qsizetype end = in.indexOf(u"-->", i + 4);
      next = end < 0 ? in.size() : end + 3;
      replacement = QString();
    } else if (rest.size() > 1 && (rest[1] == u'!' || rest[1] == u'?' ||
                                   (rest[1] == u'/' && (rest.size() < 3 || !isAsciiLetter(rest[2]))))) {
      // Covers declarations, processing instructions and closing tags without a name, such as
      // "<!DOCTYPE html>", "<?xml ?>" and "</>".
      const qsizetype end = in.indexOf(u'>', i);
      next = end < 0 ? in.size() : end + 1;
      replacement = QString();
    } else if (rest.size() > 1 && (isAsciiLetter(rest[1]) || rest[1] == u'/')) {
      const qsizetype end = in.indexOf(u'>', i);
      // With no ">" anywhere after it, the "<" stays text: "a <b" comes out as "a &lt;b".
      if (end >= 0) {
        const std::optional<Tag> tag = parseTag(in.mid(i + 1, end - i - 1));
        next = end + 1;
        if (!tag) replacement = QString();
        else if (droppedWithContent().contains(tag->name)) {
          // frame and embed have no content and usually no closing tag.
          const bool empty = in[end - 1] == u'/' || tag->name == u"frame" || tag->name == u"embed";
          // Only an opening tag swallows what follows; a stray closing tag is removed alone,
          // leaving the text after it in place.
          if (!tag->closing && !empty) next = afterClosing(in, next, tag->name);
          replacement = QString();
        } else if (keptTags().contains(tag->name)) replacement = serialise(*tag);
        else replacement = QString();
      }
    }
    if (!replacement) {  // a "<" that opens no markup is text
      ++i;
      continue;
    }
    // The pending text comes before the tag in the source, so it must be written before the
    // replacement.
    flushText(i);
    out += *replacement;
    i = next;
    // next lies beyond i in each branch that sets a replacement, which keeps the loop advancing
    // and the dropped content out of the next flush.
    textFrom = next;
  }
  // Writes the text after the last markup item, or the whole input when there was none.
  flushText(in.size());
  return out;
}

QString forExport(const QString& html) {
  static const QRegularExpression justify(u"text-align\\s*:\\s*justify"_qs, QRegularExpression::CaseInsensitiveOption);
  // Tags and character references are copied unchanged, so in "<h1>5 &#39;</h1>" only the 5
  // becomes an Arabic digit. The simple tag pattern suffices because sanitize has escaped any ">"
  // inside attribute values and any stray "<" in text.
  static const QRegularExpression markup(u"<[^>]*>|&#?[0-9a-zA-Z]+;"_qs);
  QString cleaned = sanitize(html);
  cleaned.replace(justify, u"text-align: right"_qs);
  QString out;
  out.reserve(cleaned.size());
  // End of the last copied markup; the stretch from here to the next match is bare text.
  qsizetype last = 0;
  for (auto it = markup.globalMatch(cleaned); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += arabicDigits(cleaned.mid(last, match.capturedStart() - last));
    out += match.captured();
    last = match.capturedEnd();
  }
  // The tail after the last match, or the entire text when nothing matched.
  out += arabicDigits(cleaned.mid(last));
  return out;
}

// Builds an HTML page with Word's namespaces. The content goes through forExport and keeps its
// markup; the other texts are escaped as plain values. One bordered outer table encloses either
// layout, and its cell stays open until the end, so each branch must close whatever it opens
// itself.
QString wordDocument(const QString& content, const QString& lawyerName, const LegalDocumentOffice& office,
                     const QString& subject, bool subjectSidebar, const QString& title) {
  QString h;
  h += u"<html xmlns:o='urn:schemas-microsoft-com:office:office' "
       u"xmlns:w='urn:schemas-microsoft-com:office:word' "
       u"xmlns='http://www.w3.org/TR/REC-html40'>\n";
  h += u"<head>\n<meta charset=\"utf-8\">\n<title>"_qs + escape(title) + u"</title>\n"_qs;
  h += u"<style>\n"
       u"@page { size: 21cm 29.7cm; margin: 1.2cm; }\n"
       u"body { font-family: \"Amiri\", \"Times New Roman\", serif; direction: rtl; unicode-bidi: embed; "
       u"font-size: 12pt; line-height: 1.15; }\n"
       u"p { margin: 0; padding: 0; line-height: 1.15; mso-margin-top-alt: 0; mso-margin-bottom-alt: 0; }\n"
       u".header { width: 100%; border-bottom: 2pt solid black; margin-bottom: 10pt; }\n"
       u".header td { vertical-align: middle; padding: 6pt 8pt; }\n"
       u"</style>\n</head>\n<body>\n";
  h += u"<table style=\"width:100%; border-collapse:collapse; border:1.5pt solid black;\">"
       u"<tr><td style=\"padding:14pt 16pt;\">\n";
  if (subjectSidebar) {
    h += u"<table class=\"header\" dir=\"rtl\"><tr>\n";
    h += u"<td style=\"width:35%; text-align: right;\">"
         u"<p style=\"font-size: 13pt; margin: 0; font-weight: bold; text-decoration: underline;\">"
         u"مجموعة الأساتذة</p>";
    // Escaping comes before the line breaks are inserted, otherwise the "<br>" tags would be
    // escaped as well.
    if (!office.assistantLawyers.isEmpty())
      h += u"<p style=\"font-size: 10pt; margin: 0;\">"_qs + escape(office.assistantLawyers).replace(u'\n', u"<br>"_qs) +
           u"</p>"_qs;
    h += u"</td>\n<td style=\"width:30%; text-align: center;\">";
    // Only an https address becomes an image; an empty logo or any other value falls back to the
    // round LOGO placeholder.
    if (office.logo.startsWith(u"https://"))
      h += u"<img src=\""_qs + escape(office.logo) +
           u"\" style=\"width:80px;height:80px;border-radius:50%;object-fit:cover;\">"_qs;
    else
      h += u"<div style=\"width:80px;height:80px;border-radius:50%;border:1px solid #999;display:inline-block;"
           u"line-height:80px;text-align:center;\">LOGO</div>";
    h += u"</td>\n<td style=\"width:35%; text-align: left;\">";
    h += u"<p style=\"font-size: 13pt; margin: 0; font-weight: bold;\">مكتب "_qs + escape(office.officeName) +
         u"</p>"_qs;
    // Shared opening of the small lines; a line whose value is empty is skipped, leaving no gap
    // under the office name.
    const QString small = u"<p style=\"font-size: 10pt; margin: 0;\">"_qs;
    if (!office.firmName.isEmpty()) h += small + escape(office.firmName) + u"</p>"_qs;
    if (!office.address.isEmpty()) h += small + escape(office.address) + u"</p>"_qs;
    if (!office.phone.isEmpty()) h += small + u"ت: "_qs + escape(office.phone) + u"</p>"_qs;
    h += u"</td>\n</tr></table>\n";
    h += u"<table style=\"width:100%; border-collapse:collapse;\" dir=\"rtl\"><tr>\n";
    h += u"<td style=\"width:70%; vertical-align:top; text-align:right; line-height:1.15; font-size:12pt; "
         u"padding:4pt 10pt 4pt 4pt;\">"_qs +
         forExport(content) + u"</td>\n"_qs;
    // The side box with subject and lawyer. The subject's digits are converted like those of the
    // content, while the lawyer's name and the power-of-attorney number keep theirs as entered.
    h += u"<td style=\"width:30%; vertical-align:top; border:1pt solid black; padding:0; background:#f2f2f2;\">"
         u"<div style=\"background:#d9d9d9; text-align:center; font-weight:bold; padding:5pt; "
         u"border-bottom:1pt solid black;\">الموضوع</div>"
         u"<div style=\"padding:8pt; text-align:center;\">"
         u"<p style=\"font-size:11pt; font-weight:bold; margin:0;\">"_qs +
         escape(arabicDigits(subject)) +
         u"</p><br><br>"
         u"<div style=\"border-top:1pt solid black; padding-top:5pt;\">"
         u"<p style=\"font-weight:bold; margin:0;\">"_qs +
         escape(lawyerName) + u"</p><p style=\"font-size:10pt; margin:0;\">المحامي</p>"_qs;
    if (!office.poaNumber.isEmpty())
      h += u"<p style=\"font-size:9pt; margin:0;\">بالتوكيل رقم: "_qs + escape(office.poaNumber) + u"</p>"_qs;
    h += u"</div></div></td>\n</tr></table>\n";
  } else {
    // The plain layout uses the content alone; office, lawyer and subject do not appear in it.
    h += u"<div style=\"text-align: right; line-height: 1.15; font-size: 12pt; padding: 10pt;\" dir=\"rtl\">"_qs +
         forExport(content) + u"</div>\n"_qs;
  }
  h += u"</td></tr></table>\n</body>\n</html>\n";
  return h;
}

QString wordFileName(const QString& documentName) {
  QString name = documentName;
  // Replaces characters that Windows forbids in file names, one for one: "a/b: c" becomes "a_b_
  // c.doc". Surrounding spaces are kept; trimming serves only the emptiness test.
  for (const QChar c : u"\\/:*?\"<>|"_qs) name.replace(c, u'_');
  // ".doc" alone would be a hidden file with no name.
  if (name.trimmed().isEmpty()) name = u"نموذج"_qs;
  return name + u".doc"_qs;
}

}  // namespace LegalDocumentHtml

}  // namespace corvel

/*
 * Checks legal document HTML on its way into a Word file, and its conversion to and from plain
 * text. wordFile puts content into a page with or without a letterhead and subject column; the
 * expected pages are spelled out in full, so a changed space or style fails. Further tests take
 * single steps: the category rule, digits, escaping, file names and the clean-up of markup, which
 * comes before digits are converted. The tests share only constants and two helpers.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "corvel/features/legal_templates_writing/domain/legal_document_html.h"
#include "corvel/features/legal_templates_writing/domain/legal_writer_usecases.h"

namespace corvel::testing {
namespace {

namespace H = LegalDocumentHtml;

// The file without its line breaks, which the layout of the file is free to place.
QString normalised(const QString& html) {
  // Only line feeds are removed; spaces still count, so expected strings must match them exactly
  // and hold no line breaks themselves.
  QString out = html;
  out.remove(u'\n');
  return out;
}

// Several values are awkward on purpose: the name needs escaping, the firm name has outer spaces
// that are kept, and the assistants come one per line and are joined with br. phone stays unset,
// so the mobile is the number printed.
OfficeDataModel fullOffice() {
  OfficeDataModel office;
  office.name = u"أحمد <سالم>"_qs;
  office.firmName = u"  المكتب 1 "_qs;
  office.address = u"القاهرة 12"_qs;
  office.mobile = u"0100"_qs;
  office.assistantLawyers = u"أ\nب\nج"_qs;
  office.poaNumber = u"55 أ"_qs;
  office.logo = u"https://cdn.example/logo.png"_qs;
  return office;
}

// The 7 in the title stays a Western digit, while the subject column prints it as ٧.
const QString kHead =
    u"<html xmlns:o='urn:schemas-microsoft-com:office:office' xmlns:w='urn:schemas-microsoft-com:office:word' "
    u"xmlns='http://www.w3.org/TR/REC-html40'><head><meta charset=\"utf-8\"><title>إنذار 7</title><style>"
    u"@page { size: 21cm 29.7cm; margin: 1.2cm; }"
    u"body { font-family: \"Amiri\", \"Times New Roman\", serif; direction: rtl; unicode-bidi: embed; font-size: 12pt; "
    u"line-height: 1.15; }"
    u"p { margin: 0; padding: 0; line-height: 1.15; mso-margin-top-alt: 0; mso-margin-bottom-alt: 0; }"
    u".header { width: 100%; border-bottom: 2pt solid black; margin-bottom: 10pt; }"
    u".header td { vertical-align: middle; padding: 6pt 8pt; }</style></head><body>"
    u"<table style=\"width:100%; border-collapse:collapse; border:1.5pt solid black;\"><tr><td style=\"padding:14pt 16pt;\">"_qs;
const QString kTail = u"</td></tr></table></body></html>"_qs;
// This and kExported are one paragraph before and after export: justify turns into right, and 12
// into ١٢.
const QString kContent = u"<p style=\"text-align:justify\">بند 12</p>"_qs;
const QString kExported = u"<p style=\"text-align: right\">بند ١٢</p>"_qs;

TEST(WordFile, SidebarOnWithTheFullLetterhead) {
  const QByteArray bytes = LegalWriterUseCases::wordFile(u"إنذارات"_qs, u"إنذار 7"_qs, kContent, fullOffice());
  // Looks for a byte order mark in the raw bytes, because QString::fromUtf8 drops a leading one
  // and the comparison below would not notice it.
  ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  // Only the subject and the content get Arabic digits; the address, the phone and the number
  // after بالتوكيل are printed as given. The lawyer's name appears twice and must be escaped in
  // both places.
  const QString expected =
      kHead +
      u"<table class=\"header\" dir=\"rtl\"><tr><td style=\"width:35%; text-align: right;\">"
      u"<p style=\"font-size: 13pt; margin: 0; font-weight: bold; text-decoration: underline;\">مجموعة الأساتذة</p>"
      u"<p style=\"font-size: 10pt; margin: 0;\">أ<br>ب<br>ج</p></td>"
      u"<td style=\"width:30%; text-align: center;\"><img src=\"https://cdn.example/logo.png\" "
      u"style=\"width:80px;height:80px;border-radius:50%;object-fit:cover;\"></td>"
      u"<td style=\"width:35%; text-align: left;\"><p style=\"font-size: 13pt; margin: 0; font-weight: bold;\">"
      u"مكتب أحمد &lt;سالم&gt;</p><p style=\"font-size: 10pt; margin: 0;\">  المكتب 1 </p>"
      u"<p style=\"font-size: 10pt; margin: 0;\">القاهرة 12</p><p style=\"font-size: 10pt; margin: 0;\">ت: 0100</p>"
      u"</td></tr></table>"
      u"<table style=\"width:100%; border-collapse:collapse;\" dir=\"rtl\"><tr>"
      u"<td style=\"width:70%; vertical-align:top; text-align:right; line-height:1.15; font-size:12pt; "
      u"padding:4pt 10pt 4pt 4pt;\">"_qs +
      kExported +
      u"</td><td style=\"width:30%; vertical-align:top; border:1pt solid black; padding:0; background:#f2f2f2;\">"
      u"<div style=\"background:#d9d9d9; text-align:center; font-weight:bold; padding:5pt; "
      u"border-bottom:1pt solid black;\">الموضوع</div><div style=\"padding:8pt; text-align:center;\">"
      u"<p style=\"font-size:11pt; font-weight:bold; margin:0;\">إنذار ٧</p><br><br>"
      u"<div style=\"border-top:1pt solid black; padding-top:5pt;\"><p style=\"font-weight:bold; margin:0;\">"
      u"أحمد &lt;سالم&gt;</p><p style=\"font-size:10pt; margin:0;\">المحامي</p>"
      u"<p style=\"font-size:9pt; margin:0;\">بالتوكيل رقم: 55 أ</p></div></div></td></tr></table>"_qs +
      kTail;
  EXPECT_EQ(normalised(QString::fromUtf8(bytes)), expected);
}

TEST(WordFile, SidebarOffHoldsTheContentBlockAlone) {
  // عقود carries no sidebar; the flag given by the clients screen wins over the category.
  for (const QByteArray& bytes :
       {LegalWriterUseCases::wordFile(u"عقود"_qs, u"إنذار 7"_qs, kContent, fullOffice()),
        LegalWriterUseCases::wordFile(std::nullopt, u"إنذار 7"_qs, kContent, fullOffice(), false)}) {
    // The letterhead goes together with the sidebar: no header table is expected here, although a
    // full office was passed.
    EXPECT_EQ(normalised(QString::fromUtf8(bytes)),
              kHead +
                  u"<div style=\"text-align: right; line-height: 1.15; font-size: 12pt; padding: 10pt;\" dir=\"rtl\">"_qs +
                  kExported + u"</div>"_qs + kTail);
  }
}

TEST(WordFile, WithoutOfficeDataTheLetterheadIsBare) {
  const QString text = normalised(QString::fromUtf8(LegalWriterUseCases::wordFile(std::nullopt, u"إنذار 7"_qs, kContent, std::nullopt)));
  // Lines for missing data are left out whole, but the name keeps its surroundings: مكتب with a
  // trailing space, and an empty paragraph above المحامي. A LOGO box takes the place of the image.
  const QString expected =
      kHead +
      u"<table class=\"header\" dir=\"rtl\"><tr><td style=\"width:35%; text-align: right;\">"
      u"<p style=\"font-size: 13pt; margin: 0; font-weight: bold; text-decoration: underline;\">مجموعة الأساتذة</p></td>"
      u"<td style=\"width:30%; text-align: center;\"><div style=\"width:80px;height:80px;border-radius:50%;"
      u"border:1px solid #999;display:inline-block;line-height:80px;text-align:center;\">LOGO</div></td>"
      u"<td style=\"width:35%; text-align: left;\"><p style=\"font-size: 13pt; margin: 0; font-weight: bold;\">مكتب </p>"
      u"</td></tr></table>"
      u"<table style=\"width:100%; border-collapse:collapse;\" dir=\"rtl\"><tr>"
      u"<td style=\"width:70%; vertical-align:top; text-align:right; line-height:1.15; font-size:12pt; "
      u"padding:4pt 10pt 4pt 4pt;\">"_qs +
      kExported +
      u"</td><td style=\"width:30%; vertical-align:top; border:1pt solid black; padding:0; background:#f2f2f2;\">"
      u"<div style=\"background:#d9d9d9; text-align:center; font-weight:bold; padding:5pt; "
      u"border-bottom:1pt solid black;\">الموضوع</div><div style=\"padding:8pt; text-align:center;\">"
      u"<p style=\"font-size:11pt; font-weight:bold; margin:0;\">إنذار ٧</p><br><br>"
      u"<div style=\"border-top:1pt solid black; padding-top:5pt;\"><p style=\"font-weight:bold; margin:0;\">"
      u"</p><p style=\"font-size:10pt; margin:0;\">المحامي</p></div></div></td></tr></table>"_qs +
      kTail;
  EXPECT_EQ(text, expected);
}

TEST(WordFile, OnlyAnEncryptedLogoAddressIsPrintedAndAnEmptyPhoneHidesTheMobile) {
  struct Row {
    // Absent and empty differ for phone: when it is absent the mobile is used, when it is empty no
    // phone line is printed at all.
    std::optional<QString> logo, phone, mobile;
    bool image;
    QString phoneLine;  // empty: no phone line
  };
  const QList<Row> rows{
      {u"https://x.test/l.png"_qs, std::nullopt, u"0111"_qs, true, u"ت: 0111"_qs},
      {u"http://x.test/l.png"_qs, u"0222"_qs, u"0111"_qs, false, u"ت: 0222"_qs},
      {u"file:///etc/passwd"_qs, u""_qs, u"0111"_qs, false, {}},
      {u" https://x.test/l.png"_qs, std::nullopt, std::nullopt, false, {}},
      {u""_qs, std::nullopt, std::nullopt, false, {}},
  };
  for (const Row& row : rows) {
    OfficeDataModel office;
    office.logo = row.logo;
    office.phone = row.phone;
    office.mobile = row.mobile;
    const QString text = QString::fromUtf8(LegalWriterUseCases::wordFile(std::nullopt, u"x"_qs, {}, office));
    SCOPED_TRACE(row.logo.value_or(u"-"_qs).toStdString());
    // The content is empty, so an img can only come from the logo.
    EXPECT_EQ(text.contains(u"<img"_qs), row.image);
    EXPECT_EQ(text.contains(u">LOGO<"_qs), !row.image);
    // Searching for the label as well as the number catches a phone line printed with nothing
    // after it.
    EXPECT_EQ(text.contains(u"ت: "_qs), !row.phoneLine.isEmpty());
    if (!row.phoneLine.isEmpty()) EXPECT_TRUE(text.contains(row.phoneLine));
  }
}

TEST(LegalDocumentText, SidebarRule) {
  // No category and an empty one are opposites: the first gets the sidebar, the second does not.
  // Outer spaces do not matter, as the padded third entry shows.
  const QList<std::pair<std::optional<QString>, bool>> rows{
      {std::nullopt, true},         {u"إنذارات"_qs, true},   {u"  الإعلانات "_qs, true},
      {u"صحف الاستئناف"_qs, true},  {u"عريضة"_qs, true},    {u"عرائض"_qs, true},
      {u"توكيلات"_qs, true},        {u"استأناف"_qs, true},  {u"عقود"_qs, false},
      {u""_qs, false},              {u"مذكرات"_qs, false},
  };
  for (const auto& [name, expected] : rows)
    EXPECT_EQ(H::usesSubjectSidebar(name), expected) << name.value_or(u"<none>"_qs).toStdString();
}

TEST(LegalDocumentText, DigitsEscapingAndFileNames) {
  EXPECT_EQ(H::arabicDigits(u"0123456789 a٣"_qs), u"٠١٢٣٤٥٦٧٨٩ a٣"_qs);
  // The input is taken as plain text, so the ampersand of a reference already in it is escaped
  // again; calling this twice would show on the page. Apostrophes stay, so the result suits
  // attributes in double quotes only.
  EXPECT_EQ(H::escape(u"a&b<c>\"d\" 'e' &amp;"_qs), u"a&amp;b&lt;c&gt;&quot;d&quot; 'e' &amp;amp;"_qs);
  // Each forbidden character becomes one underscore. Blank names fall back to نموذج, but three
  // question marks turn into three underscores and so do not count as blank.
  const QList<std::pair<QString, QString>> names{
      {u"عقد/إيجار"_qs, u"عقد_إيجار.doc"_qs},
      {u"a\\b/c:d*e?f\"g<h>i|j"_qs, u"a_b_c_d_e_f_g_h_i_j.doc"_qs},
      {u""_qs, u"نموذج.doc"_qs},
      {u"   "_qs, u"نموذج.doc"_qs},
      {u"???"_qs, u"___.doc"_qs},
  };
  for (const auto& [name, file] : names) EXPECT_EQ(H::wordFileName(name), file);
}

TEST(LegalDocumentText, PlainTextBothWays) {
  // References are decoded once, so a doubly escaped ampersand comes out still escaped. Closing
  // block tags and br start a new line, blank lines and outer spaces are dropped, and a run of
  // spaces, tabs or non-breaking spaces shrinks to one space.
  const QList<std::pair<QString, QString>> toPlain{
      {u""_qs, u""_qs},
      {u"<p>أ</p><p>ب</p>"_qs, u"أ\nب"_qs},
      {u"a&nbsp;&nbsp;b"_qs, u"a b"_qs},
      {u"x<BR/>y<br >z</LI >w"_qs, u"x\ny\nz\nw"_qs},
      {u"a\r\nb\rc"_qs, u"a\nb\nc"_qs},
      {u"<div>  a \t b  </div>\n\n\n<h2>c</h2>"_qs, u"a b\nc"_qs},
      {u"&lt;b&gt; &amp;amp; &quot;q&quot; &#39;s&apos;"_qs, u"<b> &amp; \"q\" 's'"_qs},
  };
  for (const auto& [html, text] : toPlain) EXPECT_EQ(H::toPlainText(html), text) << html.toStdString();

  // Each line becomes its own paragraph, and an empty one holds a non-breaking space. Blank lines
  // survive in this direction but not in toPlainText, so the two are not exact inverses.
  EXPECT_EQ(H::fromPlainText(u"أ\n\n <ب> "_qs),
            u"<p style=\"direction: rtl; text-align: right;\">أ</p><p>&nbsp;</p>"
            u"<p style=\"direction: rtl; text-align: right;\"> &lt;ب&gt; </p>"_qs);
  EXPECT_EQ(H::fromPlainText(u""_qs), u"<p>&nbsp;</p>"_qs);
}

TEST(LegalDocumentText, ExportKeepsMarkupDigitsAndReferences) {
  // Digits in attributes and in references must stay, or 50 would stop being a width and the
  // numeric reference would break. Only visible text is converted: 12 and the 3. The alignment is
  // recognised whatever its letter case or spacing.
  EXPECT_EQ(H::forExport(u"<table width=\"50\"><tr><td colspan=2 style=\"TEXT-ALIGN : Justify\">12&#1633;&amp;3</td></tr></table>"_qs),
            u"<table width=\"50\"><tr><td colspan=\"2\" style=\"text-align: right\">١٢&#1633;&amp;٣</td></tr></table>"_qs);
}

// Server HTML reaches a word processor that acts on remote images, objects, frames, scripts,
// conditional comments and field codes: none of them may survive.
TEST(LegalDocumentSanitiser, RemovesActiveContent) {
  struct Row {
    QString html;
    QString expected;
  };
  // What leaves with a tag depends on the element: script, iframe, svg and math lose their
  // contents too, while a, font and the w: elements leave their text behind. An unclosed comment
  // swallows the rest, but an unfinished tag at the end stays as escaped text. Style values are
  // judged after decoding: reference 114 is the letter r, so that background also reads url( and
  // goes. Declarations are dropped singly, and the attribute goes when none is left.
  const QList<Row> rows{
      {u"<p>a<script>alert(1)</script>b</p>"_qs, u"<p>ab</p>"_qs},
      {u"<img src=x onerror=alert(1)>نص"_qs, u"نص"_qs},
      {u"<iframe src=\"https://evil\">x</iframe>y"_qs, u"y"_qs},
      {u"<link rel=stylesheet href=http://evil/a.css>z"_qs, u"z"_qs},
      {u"<object data=x><param name=a></object>k"_qs, u"k"_qs},
      {u"<embed src=x>after"_qs, u"after"_qs},
      {u"<p onclick=\"steal()\" style=\"color:red\">t</p>"_qs, u"<p style=\"color:red\">t</p>"_qs},
      {u"<a href=\"javascript:alert(1)\">link</a>"_qs, u"link"_qs},
      {u"<!--[if gte mso 9]><xml><w:WordDocument/></xml><![endif]-->v"_qs, u"v"_qs},
      {u"<!--[if supportFields]><span style='mso-element:field-begin'></span> INCLUDEPICTURE \"http://x\"<![endif]-->w"_qs,
       u"w"_qs},
      {u"<span style=\"mso-field-code: INCLUDE; color: blue\">f</span>"_qs, u"<span style=\"color: blue\">f</span>"_qs},
      {u"<div style=\"background:URL(http://x/a.png); width: 10px\">d</div>"_qs, u"<div style=\"width: 10px\">d</div>"_qs},
      {u"<div style=\"background:u&#114;l(http://x)\">d</div>"_qs, u"<div>d</div>"_qs},
      {u"<p style=\"width: expression(alert(1)); x: \\75rl(a); @import 'a'; /* c */ y: 1; color: red\">e</p>"_qs,
       u"<p style=\"color: red\">e</p>"_qs},
      {u"<w:Sdt>q</w:Sdt><o:p></o:p>r"_qs, u"qr"_qs},
      {u"<font face=x>n</font>"_qs, u"n"_qs},
      {u"a <img src=x onerror=alert(1)"_qs, u"a &lt;img src=x onerror=alert(1)"_qs},
      {u"<td width='5\"><script>x'>c</td>"_qs, u"<td width=\"5&quot;\">"_qs},
      {u"<!DOCTYPE html><?xml version=\"1.0\"?><head><title>t</title><style>p{}</style></head><p>b</p>"_qs,
       u"<p>b</p>"_qs},
      {u"<svg><script>x</script></svg><math>m</math>ok"_qs, u"ok"_qs},
      {u"<!-- never closed <script>x</script>"_qs, u""_qs},
      {u"<SCRIPT>x</SCRIPT >after"_qs, u"after"_qs},
  };
  for (const Row& row : rows) EXPECT_EQ(H::sanitize(row.html), row.expected) << row.html.toStdString();
}

TEST(LegalDocumentSanitiser, KeepsLayoutMarkupAndText) {
  // Kept markup is brought into one form: names in lower case, attribute values quoted, br without
  // a slash. class and mso- properties go even from kept tags. Unlike escape, this leaves
  // references already written as they are and escapes only a bare ampersand.
  const QList<std::pair<QString, QString>> rows{
      {u"<P ALIGN=center DIR=rtl class=MsoNormal>x<BR/>y<hr></P>"_qs, u"<p align=\"center\" dir=\"rtl\">x<br>y<hr></p>"_qs},
      {u"<table><colgroup><col width=30></colgroup><thead><tr><th rowspan=\"2\" valign=top>h</th></tr></thead></table>"_qs,
       u"<table><colgroup><col width=\"30\"></colgroup><thead><tr><th rowspan=\"2\" valign=\"top\">h</th></tr></thead></table>"_qs},
      {u"<h1>a</h1><ul><li><b>b</b> <i>i</i> <u>u</u> <s>s</s> x<sub>2</sub><sup>3</sup></li></ul><blockquote>q</blockquote>"_qs,
       u"<h1>a</h1><ul><li><b>b</b> <i>i</i> <u>u</u> <s>s</s> x<sub>2</sub><sup>3</sup></li></ul><blockquote>q</blockquote>"_qs},
      {u"a &nbsp;&#1633;&#x661; & b < c > \"d\""_qs, u"a &nbsp;&#1633;&#x661; &amp; b &lt; c &gt; &quot;d&quot;"_qs},
      {u"<span style=\"font-weight: bold; mso-bidi-font-size: 12pt\">w</span>"_qs,
       u"<span style=\"font-weight: bold\">w</span>"_qs},
  };
  for (const auto& [html, expected] : rows) EXPECT_EQ(H::sanitize(html), expected) << html.toStdString();
}

TEST(LegalDocumentSanitiser, ExportCleansThenConvertsVisibleDigits) {
  // The image is removed before digits are converted, so the 1 in its address plays no part; of
  // the digits only the visible 12 remains to change.
  EXPECT_EQ(H::forExport(u"<p style=\"text-align: justify\" onclick=\"x(1)\">المادة 12<img src=\"https://a/1.png\"></p>"_qs),
            u"<p style=\"text-align: right\">المادة ١٢</p>"_qs);
}

}  // namespace
}  // namespace corvel::testing

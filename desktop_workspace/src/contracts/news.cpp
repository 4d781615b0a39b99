/*
 * Reads a news row and expands its content, which may be plain text or JSON held in a text, into a
 * flat list of paragraphs. fromJson() stores the content untouched; decoding happens on each call
 * of paragraphs(). There expandNewsText() and expandNews() call each other, one decoding texts and
 * the other walking values, and both append to the same list in document order.
 */
#include "desktop_workspace/src/contracts/news.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

std::optional<LegalNewsEntry> LegalNewsEntry::fromJson(const Json& row) {
  auto id = intValue(member(row, "id"));
  auto title = textValue(member(row, "title"));
  if (!id || !title) return std::nullopt;
  LegalNewsEntry e;
  e.id = *id;
  e.title = std::move(*title);
  e.subtitle = textValue(member(row, "subtitle"));
  e.content = textValue(member(row, "content"));
  e.date = textValue(member(row, "date"));
  e.category = textValue(member(row, "category"));
  e.imageUrl = textValue(member(row, "image_url"));
  return e;
}

namespace {

// Levels 0 to 4 are read. A text inside four nested lists sits at level 4 and is kept; inside five
// it would be at level 5 and is dropped. The limit also bounds the recursion.
constexpr int kMaxNewsDepth = 5;

bool opensJson(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  return i < text.size() && (text.at(i) == u'[' || text.at(i) == u'{');
}

void expandNews(const Json& value, int depth, std::vector<NewsParagraph>& out);

// A text that looks like JSON is read as JSON; text that only looks like it stays text.
void expandNewsText(const QString& text, int depth, std::vector<NewsParagraph>& out) {
  if (depth >= kMaxNewsDepth) return;
  const QString trimmed = text.trimmed();
  if (opensJson(trimmed)) {
    const QByteArray utf8 = trimmed.toUtf8();
    // With exceptions turned off, bad input comes back as a discarded value instead of throwing.
    // "[Note] text" opens like JSON but fails to parse, so it is kept below as an ordinary
    // paragraph.
    Json decoded = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (!decoded.is_discarded()) {
      // Same depth on purpose: the decoded value is a list or a map, and its contents go one level
      // deeper anyway.
      expandNews(decoded, depth, out);
      return;
    }
  }
  if (!trimmed.isEmpty() && trimmed != QLatin1String("null")) out.push_back({std::nullopt, trimmed});
}

void expandNews(const Json& value, int depth, std::vector<NewsParagraph>& out) {
  if (depth >= kMaxNewsDepth) return;
  if (value.is_string()) {
    const auto& utf8 = value.get_ref<const std::string&>();
    expandNewsText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), depth, out);
  } else if (value.is_array()) {
    for (const Json& item : value) expandNews(item, depth + 1, out);
  } else if (value.is_object()) {
    auto heading = textValue(member(value, "title"));
    const Json& bodyValue = member(value, "body");
    auto body = textValue(bodyValue);
    // A structured body can give many paragraphs, so the heading goes out first on its own. Title
    // "A" with the body text ["x","y"] gives the heading A, then the paragraphs x and y.
    if (body && opensJson(*body)) {
      if (heading) out.push_back({heading, std::nullopt});
      // A nested list or map is expanded as it is; a text holding one is decoded first.
      if (bodyValue.is_array() || bodyValue.is_object()) {
        expandNews(bodyValue, depth + 1, out);
      } else {
        expandNewsText(*body, depth + 1, out);
      }
    } else if (heading || body) {
      // A plain body stays together with its heading. A map with neither adds nothing, which keeps
      // the rule that a paragraph is never empty on both sides.
      out.push_back({heading, body});
    }
  } else if (auto text = textValue(value)) {
    out.push_back({std::nullopt, text});
  }
}

}  // namespace

std::vector<NewsParagraph> LegalNewsEntry::paragraphs() const {
  std::vector<NewsParagraph> out;
  if (!content || content->trimmed().isEmpty()) return out;
  expandNewsText(*content, 0, out);
  return out;
}

}  // namespace desktop_workspace

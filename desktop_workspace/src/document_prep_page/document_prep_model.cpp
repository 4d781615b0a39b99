/*
 * Keeps the picked files, their grouping and names, and turns them into the list of PDFs the host
 * is to make. Files live once in entries_ under a fixed id; groups, selection and custom names
 * refer to them by that id alone. Picking adds entries, merging turns the selection into a group,
 * and outputs() derives the result afresh from groups plus leftover files. The host list and the
 * preview text both build on it, so they show the same names and order.
 */
#include "desktop_workspace/src/document_prep_page/document_prep_model.h"

#include <QHash>
#include <algorithm>

namespace desktop_workspace {

const QStringList DocumentPrepModel::kExtensions = {QStringLiteral("pdf"), QStringLiteral("jpg"),
                                                    QStringLiteral("jpeg"), QStringLiteral("png")};

bool DocumentPrepModel::addPicked(const QList<PickedFile>& picked) {
  qsizetype kept = 0;
  for (const PickedFile& file : picked) {
    if (!kExtensions.contains(file.extension())) continue;
    // The id stays with the file while its position shifts when earlier entries are removed.
    entries_.append(Entry{nextId_++, file});
    ++kept;
  }
  // Only the first step moves on by itself; adding more files later leaves the user where they
  // are.
  if (!entries_.isEmpty() && step == Step::add) step = Step::arrange;
  // True means at least one file was skipped for its extension; an empty pick gives false.
  return kept < picked.size();
}

const DocumentPrepModel::Entry* DocumentPrepModel::entry(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

qsizetype DocumentPrepModel::indexOf(int id) const {
  for (qsizetype i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return i;
  return -1;
}

QList<int> DocumentPrepModel::ungrouped() const {
  QSet<int> grouped;
  for (const Group& g : groups_)
    for (int id : g.files) grouped.insert(id);
  QList<int> out;
  for (const Entry& e : entries_)
    if (!grouped.contains(e.id)) out << e.id;
  return out;
}

// Follows picking order, not the order of clicking, and passes over ids already in a group.
// Merging relies on this for the order of files within the PDF.
QList<int> DocumentPrepModel::selected() const {
  QList<int> out;
  for (int id : ungrouped())
    if (selection_.contains(id)) out << id;
  return out;
}

void DocumentPrepModel::toggle(int id) {
  // remove() reports whether the id was present, so one lookup decides between deselecting and
  // selecting.
  if (!selection_.remove(id)) selection_.insert(id);
}

QString DocumentPrepModel::baseName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A leading dot is kept as part of the name: ".pdf" stays whole, while "a.b.pdf" becomes "a.b".
  if (dot <= 0) return fileName;
  return fileName.left(dot);
}

QString DocumentPrepModel::nameOf(int id) const {
  if (const auto it = customNames_.constFind(id); it != customNames_.constEnd()) return *it;
  const Entry* e = entry(id);
  return e ? baseName(e->file.name) : QString();
}

bool DocumentPrepModel::merge(const QString& name) {
  const QList<int> chosen = selected();
  if (chosen.size() < 2) return false;
  const QString trimmed = name.trimmed();
  // The default number is taken before the append, so the first group gets 1.
  groups_.append(Group{trimmed.isEmpty() ? QStringLiteral("مجموعة ") + QString::number(groups_.size() + 1) : trimmed,
                       chosen});
  selection_.clear();
  return true;
}

void DocumentPrepModel::addToGroup(int group) {
  if (group < 0 || group >= groups_.size()) return;
  for (int id : selected())
    if (!groups_[group].files.contains(id)) groups_[group].files.append(id);
  selection_.clear();
}

void DocumentPrepModel::renameGroup(int group, const QString& text) {
  if (group < 0 || group >= groups_.size() || text.trimmed().isEmpty()) return;
  groups_[group].name = text.trimmed();
}

void DocumentPrepModel::renameEntry(int id, const QString& text) {
  if (!entry(id) || text.trimmed().isEmpty()) return;
  customNames_.insert(id, text.trimmed());
}

void DocumentPrepModel::ungroup(int group) {
  if (group >= 0 && group < groups_.size()) groups_.removeAt(group);
}

void DocumentPrepModel::removeFromGroup(int group, int id) {
  if (group < 0 || group >= groups_.size()) return;
  groups_[group].files.removeOne(id);
  // An empty group would yield a PDF without pages. Dropping it moves later groups down one index,
  // so indexes obtained earlier no longer fit.
  if (groups_[group].files.isEmpty()) groups_.removeAt(group);
}

void DocumentPrepModel::removeEntry(int id) {
  const qsizetype at = indexOf(id);
  if (at < 0) return;
  entries_.removeAt(at);
  selection_.remove(id);
  customNames_.remove(id);
  // Runs backwards because removeAt shifts the groups behind it; those have already been visited.
  for (qsizetype g = groups_.size() - 1; g >= 0; --g) {
    groups_[g].files.removeOne(id);
    if (groups_[g].files.isEmpty()) groups_.removeAt(g);
  }
}

// nextId_ is left running, so ids from before the clear are not handed out again.
void DocumentPrepModel::clear() {
  entries_.clear();
  groups_.clear();
  selection_.clear();
  customNames_.clear();
  result.reset();
  step = Step::add;
}

// Groups come first in creation order, then single files in picking order. Exactly one of the
// group index and the file id is set.
QList<DocumentPrepModel::Output> DocumentPrepModel::outputs() const {
  QList<Output> out;
  for (qsizetype g = 0; g < groups_.size(); ++g) out << Output{int(g), std::nullopt, groups_[g].name, groups_[g].files};
  for (int id : ungrouped()) out << Output{std::nullopt, id, nameOf(id), {id}};
  return out;
}

QList<PrepOutputEntry> DocumentPrepModel::entriesForHost() const {
  QHash<QString, int> counts;
  QList<PrepOutputEntry> out;
  for (const Output& output : outputs()) {
    const int before = counts.value(output.name, 0);
    counts.insert(output.name, before + 1);
    PrepOutputEntry e;
    // Repeated names get a counter: three outputs called "card" become "card", "card (2)" and
    // "card (3)".
    e.name = before == 0 ? output.name : output.name + QStringLiteral(" (") + QString::number(before + 1) + QLatin1Char(')');
    for (int id : output.files)
      if (const Entry* file = entry(id)) e.paths << file->file.path;
    out << e;
  }
  return out;
}

QString DocumentPrepModel::previewText() const {
  const QList<PrepOutputEntry> all = entriesForHost();
  QStringList lines;
  for (const PrepOutputEntry& e : all)
    lines << QStringLiteral("• ") + e.name + QStringLiteral(".pdf (") + QString::number(e.paths.size()) +
                 QStringLiteral(" ملف)");
  return QStringLiteral("سيُنتج ") + QString::number(all.size()) + QStringLiteral(" ملف PDF مضغوط:\n") +
         lines.join(QLatin1Char('\n')) +
         QStringLiteral("\n\nالتحويل والضغط والحفظ تتم عبر التطبيق بعد الربط — لم يُنشأ أي ملف في هذه المعاينة.");
}

// Integer division: 800 gives 5 columns, and 200 gives 1, raised to 2.
int DocumentPrepModel::columns(int width) { return std::clamp(width / 150, 2, 6); }

double DocumentPrepModel::cardWidth(int width) {
  const int n = columns(width);
  // Takes the 12-wide gaps between cards off first: at 800 with 5 columns, (800 - 48) / 5 = 150.4.
  return (width - 12.0 * (n - 1)) / n;
}

}  // namespace desktop_workspace

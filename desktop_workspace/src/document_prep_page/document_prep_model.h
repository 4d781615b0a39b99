#pragma once
// The rules of the document preparation screen, without widgets: the picked entries (each with an
// identity of its own, so a file picked twice is two entries), the merged groups, the selection,
// the custom names, the step, and the outputs handed to the host.

#include <QList>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "desktop_workspace/src/contracts/picked_file.h"

namespace desktop_workspace {

// One output as the host converts it: the name (numbered when repeated) and the files' paths.
struct PrepOutputEntry {
  QString name;
  QStringList paths;
  bool operator==(const PrepOutputEntry&) const = default;
};

class DocumentPrepModel {
 public:
  enum class Step { add, arrange, save };
  struct Entry {
    int id;
    PickedFile file;
  };
  struct Group {
    QString name;
    QList<int> files;  // page order
  };
  // One output card: a group (by index) or an ungrouped entry, with its shown name and files.
  struct Output {
    std::optional<int> group;
    std::optional<int> entry;
    QString name;
    QList<int> files;
  };

  static const QStringList kExtensions;  // what the picker is asked for, in this order

  // Keeps the supported files, appends them, and leaves the add step once any file is there.
  // Answers whether some returned files were dropped.
  bool addPicked(const QList<PickedFile>& picked);

  const QList<Entry>& entries() const { return entries_; }
  const QList<Group>& groups() const { return groups_; }
  const Entry* entry(int id) const;
  qsizetype indexOf(int id) const;  // position in picking order, or -1
  QList<int> ungrouped() const;
  bool isSelected(int id) const { return selection_.contains(id); }
  // The ungrouped selected entries, in picking order.
  QList<int> selected() const;
  void toggle(int id);

  // A single entry's output name: its custom name, else its file name without the last extension
  // (a leading "." starts none).
  QString nameOf(int id) const;
  static QString baseName(const QString& fileName);

  // Two or more selected: a new group named by the text (trimmed) or "مجموعة " + (groups + 1).
  bool merge(const QString& name);
  void addToGroup(int group);
  // Blank or cancelled renames change nothing.
  void renameGroup(int group, const QString& text);
  void renameEntry(int id, const QString& text);
  void ungroup(int group);
  void removeFromGroup(int group, int id);
  void removeEntry(int id);
  void clear();

  // Groups in order, then ungrouped entries in picking order; names as shown (not numbered).
  QList<Output> outputs() const;
  // What the host receives: repeated names numbered " (2)", " (3)"… in output order, exactly compared.
  QList<PrepOutputEntry> entriesForHost() const;
  // The ready-state dialog's text when the host converts nothing.
  QString previewText() const;

  Step step = Step::add;
  bool picking = false;
  bool converting = false;
  std::optional<QString> result;

  // The file grid: columns W / 150 kept within 2..6, 12 apart.
  static int columns(int width);
  static double cardWidth(int width);

 private:
  QList<Entry> entries_;
  QList<Group> groups_;
  QSet<int> selection_;
  QHash<int, QString> customNames_;
  int nextId_ = 1;
};

}  // namespace desktop_workspace

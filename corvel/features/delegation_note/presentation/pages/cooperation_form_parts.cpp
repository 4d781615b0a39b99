/*
 * Stateless helpers for the request forms. The file tile is a snapshot of a path list: it reports
 * clicks through callbacks and never changes the list, so the caller edits its own list and builds
 * a new tile. The picker is a coroutine that yields paths, and the other two check and format
 * values.
 */
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "corvel/core/services/desktop_file_picker.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {
constexpr dw::MaterialIcon kAttachFile{0xe226};
const QColor kFormNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
}  // namespace

QWidget* cooperationFilesTile(const QString& label, const QStringList& paths, std::function<void()> onAdd,
                              std::function<void(int)> onRemove, const dw::Metrics& metrics) {
  auto* tile = new QWidget;
  tile->setProperty("paths", paths);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(4));
  // No count on an empty list; three paths give the label followed by (3).
  const QString text = paths.isEmpty() ? label : label + QStringLiteral(" (") + QString::number(paths.size()) + QLatin1Char(')');
  auto* add = new QPushButton(dw::iconOf(kAttachFile, kFormNavy, metrics.px(18)), text);
  add->setObjectName(QStringLiteral("files-add"));
  add->setCursor(Qt::PointingHandCursor);
  // The tile is the context object, so the connection ends with it; an empty callback makes the
  // click do nothing.
  QObject::connect(add, &QPushButton::clicked, tile, [onAdd] {
    if (onAdd) onAdd();
  });
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(add);
  addRow->addStretch(1);
  column->addLayout(addRow);
  for (int i = 0; i < paths.size(); ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("files-row"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(metrics.px(6), 0, 0, 0);
    auto* name = desktop_workspace::plainTextLabel(fileNameOf(paths[i]));
    name->setObjectName(QStringLiteral("files-name"));
    rowLayout->addWidget(name, 1);
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("files-remove"));
    remove->setIcon(dw::iconOf(dw::icons::close, kFormNavy, metrics.px(16)));
    remove->setAutoRaise(true);
    // The index is fixed when the row is built and fits only the list as it was then, so the tile
    // must be replaced after a removal.
    QObject::connect(remove, &QToolButton::clicked, tile, [onRemove, i] {
      if (onRemove) onRemove(i);
    });
    rowLayout->addWidget(remove);
    column->addWidget(row);
  }
  return tile;
}

QCoro::Task<QStringList> pickCooperationFiles(QPointer<QWidget> parent, bool imagesOnly) {
  QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")};
  if (!imagesOnly) extensions << QStringLiteral("pdf");
  const QString group = imagesOnly ? QStringLiteral("صور") : QStringLiteral("صور أو PDF");
  const QList<PickedFile> files = co_await desktop_file_picker::pickDesktopFiles(extensions, true, parent, group);
  QStringList paths;
  for (const PickedFile& file : files) paths << file.path;
  co_return paths;
}

// Missing text is refused like short text. Five spaces trim to 0 characters and fail; five letters
// between spaces pass.
std::optional<QString> minCharsProblem(const std::optional<QString>& text) {
  if (!text || text->trimmed().size() < 5) return QStringLiteral("اكتب 5 أحرف على الأقل");
  return std::nullopt;
}

// floor(amount + 0.5) takes 350.49 to 350 and -2.5 to -2, where std::round would give -3. The cast
// to qint64 also avoids the exponent form QString::number can give a large double.
QString wholeAmount(double amount) { return QString::number(static_cast<qint64>(std::floor(amount + 0.5))); }

}  // namespace corvel

/*
 * Supplies the rows of the reminders list, paints them and turns clicks and hovers into button
 * actions. The model keeps the reminders together with the instant they are judged against and
 * answers roles from them. The delegate reads those roles when painting. Painting, hit testing,
 * tooltips and the model's button rectangles all get their positions from reminderRowGeometry, so
 * a layout change belongs there. The button order of complete or reopen, edit, delete is shared by
 * the geometry, the enum, the tips, the keys and the painted icons, and has to change in all of
 * them together.
 */
#include "corvel/features/reminders/presentation/reminders_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr QRgb kNavy = 0xFF344D70;
constexpr QRgb kRed = 0xFFC0392B;
constexpr QRgb kAmber = 0xFFA77D3B;
constexpr QRgb kDoneGreen = 0xFF2F8F5B;
constexpr dw::MaterialIcon kUndo{0xe166};
constexpr dw::MaterialIcon kDelete{0xe872};

constexpr int kPad = 16;
constexpr int kIcon = 28;
constexpr int kButton = 34;
constexpr int kGap = 8;
constexpr int kDeadlineWidth = 128;
constexpr int kTagWidth = 92;

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The text in at most two lines of the width, the second cut with an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, int width) {
  // The text layout decides where the first line breaks. What remains has its whitespace
  // collapsed, line breaks included, and is elided into a single second line. Empty text gives at
  // most a blank first line and no second.
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  if (first.isValid()) {
    first.setLineWidth(width);
    lines << text.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = text.mid(first.textStart() + first.textLength()).simplified();
    if (!rest.isEmpty()) lines << desktop_workspace::elidedLine(QFontMetrics(font), rest, width);
  }
  layout.endLayout();
  return lines;
}

// Indexed by button position. The first entry serves open reminders; helpEvent replaces it for
// completed ones.
const char16_t* const kButtonTips[] = {u"تم", u"تعديل", u"حذف"};

}  // namespace

// Converts to local time first. Day and month stay unpadded while hour and minute get two digits,
// so 5 March 2025 at 9:07 reads "5/3/2025 09:07".
QString reminderDeadlineText(const QDateTime& deadline) {
  const QDateTime local = deadline.toLocalTime();
  const QDate date = local.date();
  const QTime time = local.time();
  return QStringLiteral("%1/%2/%3 %4:%5")
      .arg(date.day())
      .arg(date.month())
      .arg(date.year())
      .arg(twoDigits(time.hour()), twoDigits(time.minute()));
}

QString reminderStatusLabel(ReminderStatus status) {
  switch (status) {
    case ReminderStatus::inProgress:
      return QStringLiteral("قيد التنفيذ");
    case ReminderStatus::completed:
      return QStringLiteral("مكتمل");
    case ReminderStatus::overdue:
      return QStringLiteral("متأخر");
    // Covers pending and any value without a case of its own.
    default:
      return QStringLiteral("معلق");
  }
}

// The order of the tests is the rule: completion wins over a past deadline, and a past deadline
// wins over being in progress. A deadline equal to now is not past yet. The stored overdue status
// plays no part here.
QColor reminderRowColor(const ReminderModel& reminder, const QDateTime& now) {
  if (reminder.status == ReminderStatus::completed) return QColor::fromRgba(kNavy);
  if (reminder.deadline < now) return QColor::fromRgba(kRed);
  if (reminder.status == ReminderStatus::inProgress) return QColor::fromRgba(kNavy);
  return QColor::fromRgba(kAmber);
}

// Works inwards from both edges and gives the text what is left. For a row 800 wide and 76 high at
// the origin, the icon starts at 16 and the text at 56; from the far end the buttons start at 750,
// 712 and 674, the tag at 570 and the deadline at 434, which leaves the text 370 wide.
ReminderRowGeometry reminderRowGeometry(const QRect& row, Qt::LayoutDirection direction) {
  // Laid out from the start edge at the left, then mirrored for a right-to-left row.
  ReminderRowGeometry g;
  const int middle = row.top() + row.height() / 2;
  int x = row.left() + kPad;
  g.icon = QRect(x, middle - kIcon / 2, kIcon, kIcon);
  x += kIcon + 12;
  // QRect::right() is the last pixel inside the row, so one is added to get an exclusive edge: 799
  // - 16 + 1 = 784.
  int end = row.right() - kPad + 1;
  // Runs from the last button to the first, because end moves towards the start side; delete
  // therefore lies outermost.
  for (int i = 2; i >= 0; --i) {
    end -= kButton;
    g.buttons[size_t(i)] = QRect(end, middle - kButton / 2, kButton, kButton);
    end -= 4;
  }
  end -= kGap;
  g.tag = QRect(end - kTagWidth, middle - 13, kTagWidth, 26);
  end -= kTagWidth + kGap;
  g.deadline = QRect(end - kDeadlineWidth, middle - 12, kDeadlineWidth, 24);
  end -= kDeadlineWidth + kGap;
  // Keeps a positive width in narrow rows; the fixed parts take 430, so the minimum applies below
  // a row width of 470.
  const int textWidth = qMax(40, end - x);
  g.title = QRect(x, row.top() + 12, textWidth, 22);
  g.description = QRect(x, row.top() + 35, textWidth, row.height() - 41);
  // Mirroring happens within the row's own rectangle. In the 800 wide example delete moves from
  // 750 to 16 and the icon from 16 to 756.
  if (direction == Qt::RightToLeft) {
    const auto mirror = [&row](QRect& r) { r = QStyle::visualRect(Qt::RightToLeft, row, r); };
    mirror(g.icon);
    mirror(g.title);
    mirror(g.description);
    mirror(g.deadline);
    mirror(g.tag);
    for (QRect& button : g.buttons) mirror(button);
  }
  return g;
}

RemindersListModel::RemindersListModel(QObject* parent) : QAbstractListModel(parent) {}

// Rows and instant change inside one model reset, so a view does not pair new rows with an old
// now. Colours stay judged against this instant until the next call, even when a deadline passes
// meanwhile.
void RemindersListModel::setRows(QList<ReminderModel> rows, const QDateTime& now) {
  beginResetModel();
  rows_ = std::move(rows);
  now_ = now;
  endResetModel();
}

// A width of zero or less, as a view without a size may report, keeps the last usable one. The
// width affects the button rectangles alone, so just that role is reported as changed.
void RemindersListModel::setRowWidth(int width) {
  if (width == rowWidth_ || width <= 0) return;
  rowWidth_ = width;
  if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1), {ButtonRectsRole});
}

// Emits no signal, so set the direction before the width or the rows, whose signals make readers
// fetch the rectangles again.
void RemindersListModel::setLayoutDirection(Qt::LayoutDirection direction) { direction_ = direction; }

int RemindersListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant RemindersListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const ReminderModel& reminder = rows_.at(index.row());
  const bool completed = reminder.status == ReminderStatus::completed;
  switch (role) {
    case Qt::DisplayRole:
      return reminder.title;
    case ReminderIdRole:
      return reminder.id;
    case DescriptionRole:
      return reminder.description.trimmed();
    case DeadlineTextRole:
      return reminderDeadlineText(reminder.deadline);
    case StatusLabelRole:
      return reminderStatusLabel(reminder.status);
    case RowColorRole:
      return reminderRowColor(reminder, now_);
    case CompletedRole:
      return completed;
    // The first key depends on the status, so it changes when a reminder is completed or reopened.
    case ButtonKeysRole:
      return QStringList{(completed ? QStringLiteral("reminder-reopen-") : QStringLiteral("reminder-complete-")) + reminder.id,
                         QStringLiteral("reminder-edit-") + reminder.id, QStringLiteral("reminder-delete-") + reminder.id};
    // Computed from the width and direction pushed into the model, not from a view. They match the
    // painted buttons as long as the page keeps both up to date.
    case ButtonRectsRole: {
      const ReminderRowGeometry g = reminderRowGeometry(QRect(0, 0, rowWidth_, kReminderRowHeight), direction_);
      return QVariantList{g.buttons[0], g.buttons[1], g.buttons[2]};
    }
    default:
      return {};
  }
}

// Uses the rectangle and direction the view passes in, so it draws at the row's real position. The
// painter's state is saved first and restored at the end, because the view goes on to paint other
// rows with it.
void ReminderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const dw::DesignTokens& tokens = dw::tokensFor(option.widget);
  const QRect row = option.rect;
  const Qt::LayoutDirection direction = option.direction;
  const ReminderRowGeometry g = reminderRowGeometry(row, direction);
  const QColor color = index.data(RemindersListModel::RowColorRole).value<QColor>();
  const bool completed = index.data(RemindersListModel::CompletedRole).toBool();
  const Qt::Alignment start = Qt::AlignVCenter | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (option.state & QStyle::State_MouseOver) painter->fillRect(row, dw::rgba(tokens.inputFill));
  painter->setPen(QPen(dw::rgba(tokens.divider), 1));
  painter->drawLine(row.bottomLeft(), row.bottomRight());

  dw::paintIcon(*painter, g.icon, dw::icons::alarm, color);

  QFont titleFont = option.font;
  titleFont.setBold(true);
  painter->setFont(titleFont);
  painter->setPen(dw::rgba(tokens.onSurface));
  const QString title = index.data(Qt::DisplayRole).toString();
  const QString description = index.data(RemindersListModel::DescriptionRole).toString();
  // Without a description the title is centred over the full row height instead of sitting in the
  // upper line.
  const QRect titleBox = description.isEmpty() ? QRect(g.title.left(), row.top(), g.title.width(), row.height()) : g.title;
  painter->drawText(titleBox, start, desktop_workspace::elidedLine(QFontMetrics(titleFont), title, titleBox.width()));
  if (!description.isEmpty()) {
    QFont small = option.font;
    // One pixel below the row font but not under 11: 14 becomes 13 and 11 stays 11. A font sized
    // in points reports a pixel size of -1 and gets 12.
    small.setPixelSize(qMax(11, option.font.pixelSize() > 0 ? option.font.pixelSize() - 1 : 12));
    painter->setFont(small);
    painter->setPen(dw::rgba(tokens.smallText));
    const QFontMetrics metrics(small);
    int y = g.description.top();
    for (const QString& line : twoLines(description, small, g.description.width())) {
      painter->drawText(QRect(g.description.left(), y, g.description.width(), metrics.height()), start, line);
      y += metrics.height();
    }
  }

  painter->setFont(option.font);
  painter->setPen(dw::rgba(tokens.smallText));
  // Digits and a colon read left to right inside the Arabic row.
  const QString deadline = QChar(0x2066) + index.data(RemindersListModel::DeadlineTextRole).toString() + QChar(0x2069);
  painter->drawText(g.deadline, Qt::AlignCenter, deadline);

  // The tag's ground is the row colour at alpha 28 of 255, about 11 percent, with the label in the
  // full colour on top.
  QColor tagGround = color;
  tagGround.setAlpha(28);
  painter->setPen(Qt::NoPen);
  painter->setBrush(tagGround);
  painter->drawRoundedRect(g.tag, 13, 13);
  painter->setPen(color);
  painter->drawText(g.tag, Qt::AlignCenter, index.data(RemindersListModel::StatusLabelRole).toString());

  const QColor muted = dw::rgba(tokens.smallText);
  // Same order as g.buttons; the loop below pairs them by index.
  const std::array<std::pair<dw::MaterialIcon, QColor>, 3> buttons{
      std::pair{completed ? kUndo : dw::icons::check, completed ? muted : QColor::fromRgba(kDoneGreen)},
      std::pair{dw::icons::edit, muted}, std::pair{kDelete, QColor::fromRgba(0xFFC63333)}};
  for (size_t i = 0; i < buttons.size(); ++i) {
    const QRect box = g.buttons[i];
    painter->setPen(QPen(dw::rgba(tokens.outlinedButtonBorder), 1));
    painter->setBrush(Qt::NoBrush);
    // The half pixel inset puts the centre of the one pixel pen on pixel centres, which keeps the
    // antialiased border sharp. The icon then gets 34 - 2 * 8 = 18 pixels.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    dw::paintIcon(*painter, QRectF(box).adjusted(8, 8, -8, -8), buttons[i].first, buttons[i].second);
  }
  painter->restore();
}

QSize ReminderRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The row takes the view's width, whatever it is; only the height is the row's own.
  return QSize(1, kReminderRowHeight);
}

// Acts on the release of the left button and tests the release point against geometry rebuilt from
// the same option data as paint. The array index is cast straight to ReminderRowButton. A release
// in the gaps or on the text returns false and is left to the view.
bool ReminderRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const ReminderRowGeometry g = reminderRowGeometry(option.rect, option.direction);
  for (size_t i = 0; i < g.buttons.size(); ++i) {
    if (!g.buttons[i].contains(mouse->position().toPoint())) continue;
    emit buttonPressed(index.row(), ReminderRowButton(int(i)));
    return true;
  }
  return false;
}

bool ReminderRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const ReminderRowGeometry g = reminderRowGeometry(option.rect, option.direction);
  const bool completed = index.data(RemindersListModel::CompletedRole).toBool();
  for (size_t i = 0; i < g.buttons.size(); ++i) {
    if (!g.buttons[i].contains(event->pos())) continue;
    const QString tip = i == 0 && completed ? QStringLiteral("إلغاء الاكتمال") : QString::fromUtf16(kButtonTips[i]);
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
  }
  // Away from the buttons a tip still showing from one of them is removed, and the event counts as
  // handled.
  QToolTip::hideText();
  return true;
}

}  // namespace corvel

/*
 * Shows requests and notifications as painted list rows, and asks for one choice in a dialog. The
 * two model builders copy domain models into standard items, with subtitle, tags, colours, weight
 * and icon under custom roles; RowDelegate reads those roles back when painting, so both sides
 * must agree on each role's type. The picker stands apart from the lists: a coroutine that waits
 * for its dialog and returns the clicked option's key.
 */
#include "corvel/features/delegation_note/presentation/pages/cooperation_lists.h"

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "corvel/core/delegation/request_status_ui.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QColor kRowGold = QColor::fromRgb(0xA7, 0x7D, 0x3B);
const QColor kRowNavy = QColor::fromRgb(0x34, 0x4D, 0x70);
const QColor kRowGrey = QColor::fromRgb(0x67, 0x75, 0x87);

// Paints a row from its roles alone. The icon moves `start` inward, the tags move `end` inward,
// and the title and subtitle get the width left between them.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(const dw::Metrics& metrics, QObject* parent) : QStyledItemDelegate(parent), metrics_(metrics) {}

  // The same for every row, which setUniformItemSizes in the view relies on; a height that varied
  // by index would break the layout.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {metrics_.px(300), metrics_.px(64)}; }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(0, metrics_.px(2), 0, -metrics_.px(2));
    if (option.state & QStyle::State_MouseOver) {
      p->setPen(Qt::NoPen);
      p->setBrush(QColor(0x34, 0x4D, 0x70, 14));
      p->drawRoundedRect(r, metrics_.px(10), metrics_.px(10));
    }
    const bool rtl = option.direction == Qt::RightToLeft;
    const int pad = metrics_.px(12);
    int start = rtl ? r.right() - pad : r.left() + pad;  // moves toward the end as things are drawn
    int end = rtl ? r.left() + pad : r.right() - pad;
    // A role that was never set reads as 0, so request rows draw no icon and their text begins at
    // the padding.
    const uint icon = index.data(RowIconRole).toUInt();
    if (icon) {
      const int side = metrics_.px(22);
      const QRect box(rtl ? start - side : start, r.center().y() - side / 2, side, side);
      dw::paintIcon(*p, box, dw::MaterialIcon{static_cast<char32_t>(icon)}, index.data(RowIconColorRole).value<QColor>());
      // With a scale of 1 and a left-to-right row starting at 0, the icon covers 12 to 34 and the
      // text starts at 12 + 22 + 12 = 46.
      start += rtl ? -(side + pad) : side + pad;
    }
    // Tags from the end side inward, the last tag outermost.
    const QStringList tags = index.data(RowTagsRole).toStringList();
    const QVariantList colors = index.data(RowTagColorsRole).toList();
    QFont tagFont = option.font;
    tagFont.setPixelSize(qRound(metrics_.fontPx(12)));
    tagFont.setWeight(QFont::DemiBold);
    const QFontMetrics tfm(tagFont);
    p->setFont(tagFont);
    for (qsizetype i = tags.size() - 1; i >= 0; --i) {
      const int w = tfm.horizontalAdvance(tags[i]) + metrics_.px(18);
      const int h = metrics_.px(24);
      const QRect pill(rtl ? end : end - w, r.center().y() - h / 2, w, h);
      // Tags and colours are matched by index; a tag beyond the colour list is navy.
      const QColor color = i < colors.size() ? colors[i].value<QColor>() : kRowNavy;
      QColor fill = color;
      fill.setAlpha(30);
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(pill, h / 2.0, h / 2.0);
      p->setPen(color);
      p->drawText(pill, Qt::AlignCenter, tags[i]);
      // At a scale of 1, a pill 60 wide moves `end` from 288 to 222 left to right: its width plus
      // a gap of 6.
      end += rtl ? w + metrics_.px(6) : -(w + metrics_.px(6));
    }
    // Right to left, `end` lies to the left of `start`, so the corners are swapped to keep the
    // rectangle's width positive.
    const QRect textBox = rtl ? QRect(QPoint(end, r.top()), QPoint(start, r.bottom())) : QRect(QPoint(start, r.top()), QPoint(end, r.bottom()));
    QFont titleFont = option.font;
    titleFont.setPixelSize(qRound(metrics_.fontPx(14.5)));
    // Each builder has to set this role: a missing one would read as 0, which is no QFont weight.
    titleFont.setWeight(static_cast<QFont::Weight>(index.data(RowTitleWeightRole).toInt()));
    QFont subFont = option.font;
    subFont.setPixelSize(qRound(metrics_.fontPx(12.5)));
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const int half = textBox.height() / 2;
    p->setFont(titleFont);
    p->setPen(QColor(0x1B, 0x2A, 0x41));
    p->drawText(textBox.adjusted(0, 0, 0, -half), align | Qt::AlignBottom,
                desktop_workspace::elidedLine(QFontMetrics(titleFont), index.data(Qt::DisplayRole).toString(), textBox.width()));
    p->setFont(subFont);
    p->setPen(kRowGrey);
    p->drawText(textBox.adjusted(0, half, 0, 0), align | Qt::AlignTop,
                desktop_workspace::elidedLine(QFontMetrics(subFont), index.data(RowSubtitleRole).toString(), textBox.width()));
    p->restore();
  }

 private:
  dw::Metrics metrics_;
};

}  // namespace

CooperationListView::CooperationListView(const dw::Metrics& metrics, QWidget* parent) : QListView(parent) {
  setUniformItemSizes(true);
  // Lets the view follow the pointer with no button held, which the delegate's hover background
  // depends on.
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The view does not take ownership of a delegate, so it is made the parent to have it deleted
  // along.
  setItemDelegate(new RowDelegate(metrics, this));
  viewport()->setCursor(Qt::PointingHandCursor);
  setMinimumHeight(metrics.px(240));
}

// In viewport coordinates, so it changes with scrolling. A model must be set first; a row outside
// it gives an empty rectangle.
QRect CooperationListView::rowRect(int row) const { return visualRect(model()->index(row, 0)); }

// Joins the dates that are present: both give two parts with a bullet between, one stands alone,
// none gives an empty string. The creation time is cut at its T, leaving the day; text without a T
// stays whole.
QString requestSubtitle(const ServiceRequestModel& request) {
  QStringList parts;
  if (request.sessionDate) parts << *request.sessionDate;
  if (request.createdAt) parts << request.createdAt->section(u'T', 0, 0);
  return parts.join(QStringLiteral(" • "));
}

// The rows are copies, so a changed request needs a new model. The parent owns the model, and the
// model owns its items.
QStandardItemModel* requestRowsModel(const QList<ServiceRequestModel>& requests, QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (const ServiceRequestModel& request : requests) {
    auto* item = new QStandardItem(request.serviceLabel + QStringLiteral(" — ") + request.referenceNumber);
    item->setEditable(false);
    item->setData(QStringLiteral("request-tile-%1").arg(request.id), RowKeyRole);
    item->setData(requestSubtitle(request), RowSubtitleRole);
    QStringList tags;
    QVariantList colors;
    // Added before the status, so the delegate, which draws from the last tag inward, puts it on
    // the inner side. Each tag needs its colour appended in the same step to keep the indexes
    // aligned.
    if (request.canPay) {
      tags << QStringLiteral("بانتظار الدفع");
      colors << kRowGold;
    }
    tags << request.clientStatusLabel;
    colors << RequestStatusUi::color(request.clientStatusColor);
    item->setData(tags, RowTagsRole);
    item->setData(colors, RowTagColorsRole);
    item->setData(int(QFont::DemiBold), RowTitleWeightRole);
    model->appendRow(item);
  }
  return model;
}

// Sets no tags, so the text runs to the end padding. Read state shows in three ways: title weight,
// icon and icon colour.
QStandardItemModel* notificationRowsModel(const QList<DelegationNotificationModel>& notifications, QObject* parent) {
  auto* model = new QStandardItemModel(parent);
  for (const DelegationNotificationModel& notification : notifications) {
    auto* item = new QStandardItem(notification.title);
    item->setEditable(false);
    item->setData(QStringLiteral("notification-%1").arg(notification.id), RowKeyRole);
    item->setData(notification.body, RowSubtitleRole);
    item->setData(int(notification.isRead ? QFont::Medium : QFont::ExtraBold), RowTitleWeightRole);
    // Stored as a uint because the delegate reads it with toUInt and rebuilds the icon from the
    // codepoint.
    item->setData(uint((notification.isRead ? dw::icons::notificationsNone : dw::icons::notificationsActive).codepoint),
                  RowIconRole);
    item->setData(notification.isRead ? kRowGrey : kRowGold, RowIconColorRole);
    model->appendRow(item);
  }
  return model;
}

// The arguments are taken by value so they stay valid while the coroutine waits. Closing the
// dialog without a click returns nullopt.
QCoro::Task<std::optional<QString>> showChildPicker(QWidget* parent, QString title, QList<ChildOption> options,
                                                    dw::Metrics metrics) {
  QPointer<QDialog> dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("cooperation-child-picker"));
  dialog->setWindowTitle(title);
  // Shared by the button handlers and this coroutine, so the choice can be read even if the dialog
  // is gone.
  auto chosen = std::make_shared<std::optional<QString>>();
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(metrics.px(20), metrics.px(18), metrics.px(20), metrics.px(18));
  auto* heading = desktop_workspace::plainTextLabel(title);
  QFont headingFont = heading->font();
  headingFont.setPixelSize(qRound(metrics.fontPx(17)));
  headingFont.setWeight(QFont::Bold);
  heading->setFont(headingFont);
  column->addWidget(heading);
  if (options.isEmpty()) column->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("لا خدمات متاحة الآن.")));
  for (const ChildOption& option : options) {
    auto* button = new QPushButton(option.comingSoon ? option.label + QStringLiteral(" — قريباً") : option.label);
    button->setObjectName(QStringLiteral("child-") + option.key);
    button->setFlat(true);
    // Options still to come are listed but cannot be clicked, so their keys are never returned.
    button->setEnabled(!option.comingSoon);
    button->setStyleSheet(QStringLiteral("text-align:right;padding:8px 10px;"));
    QDialog* raw = dialog;
    const QString key = option.key;
    // The dialog is the context object, so the handler cannot run with a dangling `raw` after the
    // dialog is destroyed.
    QObject::connect(button, &QPushButton::clicked, raw, [raw, chosen, key] {
      *chosen = key;
      raw->accept();
    });
    column->addWidget(button);
  }
  dialog->setMinimumWidth(metrics.px(320));
  co_await awaitDialog(dialog);
  // The QPointer is null if the parent deleted the dialog during the wait.
  if (dialog) dialog->deleteLater();
  co_return std::optional<QString>(*chosen);
}

}  // namespace corvel

#include "desktop_workspace/src/design/base_style.h"

#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextEdit>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"

namespace desktop_workspace {
namespace {

class BaseStyle : public QProxyStyle {
 public:
  BaseStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorCheckBox) {
      drawCheckBox(option, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    if (!widget->isRightToLeft()) return;
    QTextDocument* document = nullptr;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) document = plain->document();
    else if (auto* rich = qobject_cast<QTextEdit*>(widget)) document = rich->document();
    if (document) rightToLeftDocument(document);
  }

  // The style sheet draws a choice field's text with its left alignment as given, also in a
  // right-to-left field, where the text belongs at the right.
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    if (auto* combo = dynamic_cast<QComboBox*>(painter->device());
        combo && combo->isRightToLeft() && !(flags & Qt::AlignAbsolute))
      flags = int(QStyle::visualAlignment(Qt::RightToLeft, Qt::Alignment(flags)));
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
  }

 private:
  static void drawCheckBox(const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    const DesignTokens& theme = tokensFor(widget);
    const bool on = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal r = box.width() / 5;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(enabled ? 1.0 : 0.45);
    if (on) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(rgba(theme.primary));
      painter->drawRoundedRect(box, r, r);
      const MaterialIcon mark = option->state & State_NoChange ? icons::remove : icons::check;
      paintIcon(*painter, box.adjusted(1, 1, -1, -1), mark, rgba(theme.onPrimary));
    } else {
      painter->setPen(QPen(rgba(option->state & State_HasFocus ? theme.inputFocus : theme.outlinedButtonBorder), 1.5));
      painter->setBrush(rgba(theme.inputFill));
      painter->drawRoundedRect(box, r, r);
    }
    painter->restore();
  }
};

}  // namespace

QStyle* makeBaseStyle() { return new BaseStyle; }

void rightToLeftDocument(QTextDocument* document) {
  QTextOption option = document->defaultTextOption();
  // A plain text editor lays an Arabic line out right to left but still puts it at the left edge,
  // and an empty one its hint: its lines start at the right only when told so, absolutely.
  option.setTextDirection(Qt::RightToLeft);
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  document->setDefaultTextOption(option);
}

}  // namespace desktop_workspace

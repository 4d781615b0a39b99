/*
 * Builds a heading row: a wrapping title, a smaller subtitle under it if there is one, and an
 * optional widget at the end of the row. The style sheet gives the texts their look through the
 * textStyle property.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

SectionHeading::SectionHeading(const QString& title, const QString& subtitle, QWidget* trailing, const Metrics& metrics,
                               QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, metrics.px(16));
  row->setSpacing(metrics.px(12));

  auto* texts = new QVBoxLayout;
  texts->setSpacing(metrics.px(2));
  auto* heading = plainTextLabel(title);
  heading->setObjectName(QStringLiteral("sectionHeadingTitle"));
  heading->setProperty("textStyle", QStringLiteral("mediumTitle"));
  heading->setWordWrap(true);
  texts->addWidget(heading);
  if (!subtitle.isEmpty()) {
    auto* under = plainTextLabel(subtitle);
    under->setObjectName(QStringLiteral("sectionHeadingSubtitle"));
    under->setProperty("textStyle", QStringLiteral("smallBody"));
    under->setWordWrap(true);
    texts->addWidget(under);
  }
  // The stretch of 1 hands the spare width to the texts.
  row->addLayout(texts, 1);
  // The layout makes the trailing widget a child of this heading, which from then on deletes it.
  if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

}  // namespace desktop_workspace

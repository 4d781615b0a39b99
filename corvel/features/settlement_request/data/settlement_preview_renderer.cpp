/*
 * Builds the whole request as a PDF in memory, opens it with Qt PDF and turns one page into a PNG,
 * so the preview shows the layout that is filed. Because all four pages are built, a text too long
 * for either data page fails both previews.
 */
#include "corvel/features/settlement_request/data/settlement_preview_renderer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <stdexcept>

#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"

namespace corvel {

QByteArray SettlementPreviewRenderer::page(const SettlementFileData& data, bool dispute) {
  const QByteArray pdf = SettlementPdfBuilder::build(data);
  // Declared before the document, which reads from it, so it is destroyed after the document.
  QBuffer source;
  source.setData(pdf);
  source.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&source);
  // Zero-based positions in the list SettlementPdfBuilder::layout returns.
  const int index = dispute ? 3 : 2;
  const QString failed = QStringLiteral("تعذّر رسم صفحة المعاينة");
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= index)
    throw std::runtime_error(failed.toStdString());
  const QImage drawn = document.render(index, kPageSize);
  if (drawn.isNull()) throw std::runtime_error(failed.toStdString());
  // Qt PDF leaves unpainted paper transparent.
  QImage paper(kPageSize, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  painter.drawImage(0, 0, drawn);
  painter.end();
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  if (!paper.save(&out, "PNG")) throw std::runtime_error(failed.toStdString());
  return png;
}

}  // namespace corvel

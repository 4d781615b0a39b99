/*
 * Guards the converter: arrangements it cannot handle are refused before any folder is made, and
 * its exceptions become failures the caller can read from the result. The clock is a replaceable
 * member because it decides the output folder's name.
 */
#include "corvel/features/document_preparation/domain/document_preparation_usecases.h"

#include <QDateTime>

#include "corvel/core/network/failure_mapper.h"

namespace corvel {

DocumentPreparationUseCases::DocumentPreparationUseCases() : nowMs([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

QCoro::Task<ApiResult<ConvertedDocuments>> DocumentPreparationUseCases::convert(QList<OutputEntry> entries,
                                                                                QString chosenFolder) const {
  if (entries.isEmpty()) co_return ResultFailure{makeFailure<ServerFailure>(QStringLiteral("لا توجد مستندات للضغط"))};
  const QStringList mixed = DesktopDocumentConverter::unsupported(entries);
  if (!mixed.isEmpty())
    co_return ResultFailure{makeFailure<ServerFailure>(
        QStringLiteral("دمج ملفات PDF مع غيرها غير مدعوم بعد؛ اجعل كل PDF في ملفه وحده: ") +
        mixed.join(QStringLiteral("، ")))};
  // The milliseconds separate one conversion from the next; should the name exist anyway, the
  // converter adds a number, so callers must use the folder in the result and not this one.
  const QString folder = chosenFolder + QStringLiteral("/مستندات_") + QString::number(nowMs());
  std::exception_ptr error;
  ConvertedDocuments done;
  try {
    QCoro::Task<ConvertedDocuments> converting = DesktopDocumentConverter::convert(std::move(entries), folder);
    done = co_await std::move(converting);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return ResultFailure{mapExceptionToFailure(error)};
  Success<ConvertedDocuments> success{done};
  co_return success;
}

}  // namespace corvel

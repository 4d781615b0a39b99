/*
 * Connects the portfolio screen to the rest of the application through a bundle of callables, so
 * the page itself never touches the registry once that bundle is built. The screen asks loadRows
 * for cases and generate for a finished file. generate runs in a fixed order: render, save, open,
 * upload, since each later step needs the path or bytes of an earlier one. Both are static
 * coroutines that own copies of their arguments, so a suspended run does not depend on the widget.
 */
#include "corvel/features/document_portfolio/presentation/document_portfolio_page.h"

#include <QDateTime>
#include <QFileInfo>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/external_links.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "desktop_workspace/src/portfolio_page/portfolio_page.h"

namespace corvel {
namespace {

// Missing keys, nulls and a map that is no object all read as an empty string, so callers need no
// checks of their own. Strings are taken as they are; numbers and other kinds go through textForm.
QString textAt(const Json& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return QString();
  const Json& value = map.at(key);
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return QString();
  return desktop_workspace::textForm(value);
}

QList<Json> rowsOf(const QList<CaseModel>& cases) {
  QList<Json> rows;
  for (const auto& model : cases) rows << caseRow(model);
  return rows;
}

}  // namespace

PortfolioPageServices PortfolioPageServices::fromRegistry(di::Registry& registry) {
  PortfolioPageServices services;
  // The callables below keep this bare pointer and look the use case up at each call, so the
  // registry must outlive every copy of the services, including those held by running tasks.
  di::Registry* owner = &registry;
  services.refreshCases = [owner]() -> QCoro::Task<ApiResult<QList<Json>>> {
    const auto result = co_await owner->get<CasesUseCases>()->refreshCases();
    if (result.isFailure()) co_return ResultFailure{result.failure()};
    const QList<Json> rows = rowsOf(result.data());
    co_return Success<QList<Json>>{rows};
  };
  services.localCases = [owner] { return rowsOf(owner->get<CasesUseCases>()->localCases()); };
  services.build = [owner](DocumentPortfolio portfolio) {
    return owner->get<DocumentPortfolioUseCases>()->build(std::move(portfolio));
  };
  services.save = [](QString name, QByteArray bytes, QString extension) {
    return desktop_file_picker::saveDesktopFile(std::move(name), std::move(bytes), std::move(extension));
  };
  services.open = [](QString path) { return openLocalFile(std::move(path)); };
  services.upload = [owner](QString caseId, QString name, QString path) {
    return owner->get<CasesUseCases>()->uploadDocument(std::move(caseId), std::move(name), std::move(path));
  };
  services.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
  // The logo is read once, here. Unlike the callables it is a plain value, so a page built from
  // these services keeps the logo of this moment.
  services.logo = registry.get<OfficeLogoUseCase>()->logo();
  return services;
}

DocumentPortfolio portfolioFromScreen(const Json& values, const QList<Json>& rows) {
  DocumentPortfolio p;
  p.court = textAt(values, "court");
  p.circuit = textAt(values, "circuit");
  p.roll = textAt(values, "roll");
  p.clientName = textAt(values, "clientName");
  p.clientCapacity = textAt(values, "clientCapacity");
  p.opponentName = textAt(values, "opponentName");
  p.opponentCapacity = textAt(values, "opponentCapacity");
  p.caseNumber = textAt(values, "caseNumber");
  p.caseYear = textAt(values, "caseYear");
  p.sessionDate = textAt(values, "sessionDate");
  // Row order is kept, and a field absent from a row becomes empty text instead of dropping the
  // row.
  for (const Json& row : rows)
    p.rows << DocumentPortfolioRow{textAt(row, "number"), textAt(row, "count"), textAt(row, "date"),
                                   textAt(row, "statement")};
  return p;
}

// The services come by value so that the copy lives in the coroutine frame: the callables and what
// they capture must still exist when a suspended call resumes.
QCoro::Task<QList<Json>> DocumentPortfolioPage::loadRows(PortfolioPageServices services, QString kind) {
  if (kind != QLatin1String("cases")) co_return QList<Json>{};
  const auto result = co_await services.refreshCases();
  // Without a connection the stored cases are offered, with no message.
  if (result.isSuccess()) co_return result.data();
  // Any failure of the refresh leads here, not only a lost connection, so the caller cannot tell
  // stored rows from fresh ones.
  co_return services.localCases();
}

QCoro::Task<std::optional<QString>> DocumentPortfolioPage::generate(PortfolioPageServices services, Json values,
                                                                    QList<Json> rows, std::optional<Json> caseRow) {
  const DocumentPortfolio portfolio = portfolioFromScreen(values, rows);
  // A failed build leaves the function here as an exception, before the user is asked where to
  // save.
  const QByteArray bytes = co_await unwrapResult(services.build(portfolio));
  // The name is taken after rendering, so two generations never suggest the same one.
  const QString name = QStringLiteral("حافظة مستندات ") + QString::number(services.nowMs()) + QStringLiteral(".pdf");
  std::optional<QString> path;
  try {
    path = co_await services.save(name, bytes, QStringLiteral("pdf"));
  } catch (const FileWriteError&) {
    // The write error is replaced by an exception carrying a sentence for the screen. Other
    // exceptions from the save pass through unchanged.
    throw WorkspaceActionException(QStringLiteral("تعذّر حفظ الملف على الجهاز"));
  }
  // No path means the save dialog was cancelled: nothing is opened or uploaded, and the empty
  // result tells the screen to show no sentence.
  if (!path) co_return std::nullopt;
  // Opening is a courtesy: a file the system cannot open is still saved and still uploaded.
  try {
    co_await services.open(*path);
  } catch (...) {
  }
  QString caseId;
  if (caseRow && caseRow->is_object() && caseRow->contains("id") && !caseRow->at("id").is_null())
    caseId = textAt(*caseRow, "id");
  // All three conditions are needed for an upload: a case was chosen, its id does not carry the
  // "tmp_" prefix, and the file is really at the path. With the id "tmp_7", for example, the
  // function skips to the last sentence, which mentions only the device.
  if (!caseId.isEmpty() && !caseId.startsWith(QLatin1String("tmp_")) && QFileInfo::exists(*path)) {
    const auto uploaded = co_await services.upload(caseId, QStringLiteral("حافظة مستندات"), *path);
    if (uploaded.isSuccess()) co_return QStringLiteral("تم إنشاء حافظة المستندات وحفظها تحت القضية");
    // A failed upload is reported in the returned sentence and not thrown, because the file is
    // already saved and the user must learn both facts.
    const QString reason = workspaceMessageFor(uploaded.failure());
    co_return QStringLiteral("تم إنشاء الحافظة، لكن تعذّر حفظها تحت القضية — ") + reason;
  }
  co_return QStringLiteral("تم إنشاء حافظة المستندات وحفظها على الجهاز");
}

DocumentPortfolioPage::DocumentPortfolioPage(di::Registry& registry, QWidget* parent)
    : DocumentPortfolioPage(PortfolioPageServices::fromRegistry(registry), parent) {}

DocumentPortfolioPage::DocumentPortfolioPage(PortfolioPageServices services, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("document-portfolio-page"));
  desktop_workspace::PortfolioConfig config;
  config.logoAddress = services.logo;
  // The lambda holds its own copy of the services and not the page. toFuture turns the coroutine
  // into the future type the screen's contract expects.
  config.loader = [services](const QString& kind) { return async::toFuture(loadRows(services, kind)); };
  config.generate = [services](const Json& values, const QList<Json>& rows, const std::optional<Json>& caseRow) {
    return async::toFuture(generate(services, values, rows, caseRow));
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // addWidget makes this page the parent of the new widget, which is then deleted with it.
  layout->addWidget(new desktop_workspace::PortfolioDesign(std::move(config)));
}

}  // namespace corvel

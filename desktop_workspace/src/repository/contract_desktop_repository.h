#pragma once
// The content source over the server's content endpoints, read through a GET that the host
// supplies (in the application: the cached reader's live read, and its stored copies as the saved
// reader).

#include <QString>
#include <functional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace desktop_workspace {

// A GET of an API path with a query object; yields the decoded answer object.
using ContentGet = std::function<QFuture<Json>(const QString& path, const Json& query)>;
// Whether a GET failed because the server refuses it to the signed-in account.
using RefusalTest = std::function<bool(std::exception_ptr error)>;

class ContractDesktopRepository : public DesktopRepository {
 public:
  // savedGet may be empty: the repository then has no saved copy. A library section whose read the
  // server refuses (by `refused`) says so instead of the failure text.
  explicit ContractDesktopRepository(ContentGet get, ContentGet savedGet = {}, RefusalTest refused = {});

  QFuture<DaySnapshot> day(const QDate& date) override;
  QFuture<MonthSnapshot> month(const QDate& date) override;
  QFuture<std::vector<LegalNewsEntry>> news() override;
  QFuture<LibrarySnapshot> library() override;
  QFuture<DocumentDetails> details(const LibraryEntry& entry) override;
  std::shared_ptr<DesktopRepository> saved() override;

  // The section text of a library load that failed.
  static QString sectionFailedText();

 private:
  // The answer object when its "success" or its "status" is the boolean true; otherwise a
  // ContentFormatError "Unsuccessful API response". Errors of the GET pass unchanged.
  QFuture<Json> request(const QString& path, const Json& query) const;

  ContentGet get_;
  ContentGet savedGet_;
  RefusalTest refused_;
};

}  // namespace desktop_workspace

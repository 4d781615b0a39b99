#pragma once
// The pieces of the portal's body: the home view, the cases list with its detail, the sessions
// list. Server texts are shown as plain text; numbers, dates and contacts are isolated.

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "corvel/features/client_portal/domain/client_portal_models.h"

class QBoxLayout;

namespace corvel::client_portal {

inline constexpr int kCaseKeyRole = Qt::UserRole + 1;
inline constexpr int kCaseSubtitleRole = Qt::UserRole + 2;

// The subtitle of a case tile: the number and the next session, those present.
QString caseSubtitle(const ClientCase& item);

class CaseListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CaseListModel(QList<ClientCase> cases, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<ClientCase> cases_;
};

class CaseTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class SessionListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit SessionListModel(QList<ClientSession> sessions, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const ClientSession& sessionAt(int row) const { return sessions_[row]; }

 private:
  QList<ClientSession> sessions_;
};

// A bordered tile: the tinted block with the icon and the date at the start, then the title (with
// the expert tag), the time and the decision, those present.
class SessionTileDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The sessions as a list at full height inside the scrolling body.
QListView* sessionListView(const QList<ClientSession>& sessions);

// The office card, or nullptr when the office has neither an office name nor a lawyer name.
QWidget* officeCard(const ClientOffice& office);
QWidget* sessionsList(const QList<ClientSession>& sessions);
QWidget* homeView(const ClientPortalSnapshot& snapshot, std::function<void()> openCases);
QWidget* caseDetail(const ClientCase& item);

// The list panel beside the detail from 900 pixels on, above it below that.
class CasesView : public QWidget {
  Q_OBJECT
 public:
  // selected: held within the list (past the end shows the last case).
  CasesView(QList<ClientCase> cases, int selected, std::function<void(int)> onSelected, QWidget* parent = nullptr);
  int shown() const { return shown_; }
  QListView* list() const { return list_; }
  bool sideBySide() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  QList<ClientCase> cases_;
  int shown_ = 0;
  QListView* list_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QBoxLayout* row_ = nullptr;
};

}  // namespace corvel::client_portal

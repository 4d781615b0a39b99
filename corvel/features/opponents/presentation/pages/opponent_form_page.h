#pragma once
// The one opponent form, for a person or an institution, adding or editing. Only the name is
// required; the identity images are picked from disk and sent with the save.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/add_opponent_model.h"

class QScrollArea;

namespace desktop_workspace {
class TextController;
}

namespace corvel {

class EntryForm;
class OpponentFormCubit;

class OpponentFormPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr char16_t kPerson[] = u"شخص طبيعي";
  static constexpr char16_t kInstitution[] = u"مؤسسة";

  // initial: the record map to edit, nothing to add. onDone: true after a save, false when the
  // user closes the form.
  OpponentFormPage(std::optional<Json> initial, std::function<void(bool saved)> onDone, QWidget* parent = nullptr);
  ~OpponentFormPage() override;

  // The id being edited: a server id (1 and up); nothing for an add.
  std::optional<qint64> editId() const { return editId_; }
  bool isCompany() const;
  // What the save would send now.
  AddOpponentModel payload() const;
  OpponentFormCubit& holder() const { return *holder_; }
  // Tests put a picked image here in place of the file dialog: 0 front, 1 back, 2 passport.
  void setImage(int index, const QString& path);

 private:
  struct ContactRow {
    QString type;
    desktop_workspace::TextController* text;
  };
  enum Text { name, title, nationalId, nationality, passportNumber, job, company, textCount };

  void fill(const Json& initial);
  void rebuild();
  void submit();
  void stateChanged();
  void pickImage(int index);
  QList<QWidget*> contactFields(QList<ContactRow>& rows, const QStringList& types, const QString& label,
                                const QString& icon, bool phone, bool enabled);

  std::optional<qint64> editId_;
  std::function<void(bool)> onDone_;
  std::unique_ptr<OpponentFormCubit> holder_;
  EntryForm* form_;
  std::array<desktop_workspace::TextController*, textCount> texts_{};
  QList<ContactRow> phones_;
  QList<ContactRow> addresses_;
  QString kind_;
  std::array<std::optional<QString>, 3> images_;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> shell_;
  bool done_ = false;
};

}  // namespace corvel

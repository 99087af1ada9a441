#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

#include "entity/TBaseEntity.h"
#include "net/THttpChannel.h"
#include "users/TfrmMobileUser.h"

class TMobile;
class TfrmWaiting;

// The people who read the company's reports at the web reporting service (the
// service's "clients"): listed, added, changed and deleted through
// "api/clients" with the sign-in of the owning TMobile; nothing of them is kept
// in the company database. A failed request never changes the list.
class TMobileUser : public TBaseEntity {
  Q_OBJECT
 public:
  explicit TMobileUser(TMobile& owner, QObject* parent = nullptr);
  ~TMobileUser() override;

  std::unique_ptr<TfrmWaiting> FfrmWaiting;

  void FillADOQuery() override;
  void InsertRow() override;
  void EditRow() override;
  void FillDataEntry() override;
  void DeleteRow() override;
  void PrintPreview(bool bPreview) override;
  void Search() override;
  void SetFocuseForm() override;
  void ValidateFormValue(bool& bResalut) override;
  // Adding, changing and deleting a user are the user's rights of their own.
  bool CheckOperationAccess(TEntityOperation op) override;

  // Prepares the list window's channel for a request: the service's address,
  // the bearer token and the device id of the owner's sign-in.
  void CreateHeader();
  // Fetches the list again.
  void RefreshRows();

  // At least 8 characters with a lower-case letter, an upper-case letter, a
  // digit and one of ~!@#$%^&*()_+=/; other characters are allowed.
  static bool IsValidPassword(const QString& APassword);
  // The ten-digit mobile number beginning with 9 that the service keys its
  // users by ("0912...", "98912...", "0098912..." all give "912..."). False,
  // leaving APhone as it was, for anything else.
  static bool NormalizationPhone(QString& APhone);

 private:
  TfrmMobileUser* f() const { return form<TfrmMobileUser>(); }
  THttpReply send(const QByteArray& method, const QString& resource, const QByteArray& body = QByteArray());
  void showWaiting();
  void hideWaiting();
  void error(const QString& text);
  void info(const QString& text);

  TMobile& m_owner;
  QString m_baseUrl;
};
